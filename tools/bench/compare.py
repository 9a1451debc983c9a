#!/usr/bin/env python3
"""Compares benchmark results with the stored baseline (bench/baseline.json) and fails on a regression.

    python3 tools/bench/compare.py --run build/bench            run the baseline's benchmarks and compare
    python3 tools/bench/compare.py --results out/*.json         compare saved --benchmark_format=json output
    python3 tools/bench/compare.py --run build/bench --update   write the measured figures as the baseline

The baseline names, per benchmark program, a filter, a repetition count and for each benchmark the
figures watched: "real_time" (in the benchmark's own unit) or a counter, each with the stored value and
which way is better. A figure worse than its stored value by more than the tolerance, or past a fixed
limit ("min" / "max"), is a regression. Medians are used where a program runs repetitions. Run it on a
quiet machine pinned to a few cores (taskset -c 2,3 python3 ...): times move with the load, the ratios
the physics benchmark reports much less.
"""
import argparse
import json
import pathlib
import subprocess
import sys


def measured(report):
    """{benchmark name: entry} from one program's JSON report, medians where there are repetitions."""
    found = {}
    for entry in report.get("benchmarks", []):
        if entry.get("run_type") == "aggregate":
            if entry.get("aggregate_name") != "median":
                continue
            found[entry["run_name"]] = entry
        elif entry.get("run_name", entry["name"]) not in found:
            found[entry.get("run_name", entry["name"])] = entry
    return found


def run_program(folder, program, plan):
    command = [str(pathlib.Path(folder) / program), "--benchmark_format=json",
               "--benchmark_filter=" + plan["filter"]]
    repetitions = plan.get("repetitions", 1)
    if repetitions > 1:
        command += ["--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=true"]
    print("running", " ".join(command), file=sys.stderr)
    done = subprocess.run(command, capture_output=True, text=True, check=False)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (program, done.returncode, done.stderr.strip()[-400:]))
    return json.loads(done.stdout)


def compare(baseline, reports, update):
    tolerance = baseline.get("tolerance", 0.2)
    regressions = []
    for program, plan in baseline["programs"].items():
        results = measured(reports.get(program, {}))
        for name, figures in plan["benchmarks"].items():
            entry = results.get(name)
            if entry is None:
                regressions.append("%s %s: not run" % (program, name))
                continue
            if entry.get("error_occurred"):
                regressions.append("%s %s: %s" % (program, name, entry.get("error_message", "error")))
                continue
            for figure, watch in figures.items():
                if figure not in entry:
                    regressions.append("%s %s: no figure %s" % (program, name, figure))
                    continue
                now = float(entry[figure])
                stored = watch.get("value")
                lower = watch.get("better", "lower") == "lower"
                line = "%-40s %-28s %12.4g" % (name[:40], figure, now)
                worse = False
                if stored:
                    change = (now - stored) / stored
                    worse = change > tolerance if lower else change < -tolerance
                    line += "  was %10.4g  %+6.1f%%" % (stored, 100 * change)
                if "min" in watch and now < watch["min"]:
                    worse = True
                    line += "  below %g" % watch["min"]
                if "max" in watch and now > watch["max"]:
                    worse = True
                    line += "  above %g" % watch["max"]
                print(("REGRESSION " if worse else "           ") + line)
                if worse:
                    regressions.append("%s %s %s" % (program, name, figure))
                if update:
                    watch["value"] = round(now, 6)
    return regressions


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--baseline", default=str(pathlib.Path(__file__).resolve().parents[2] / "bench/baseline.json"))
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--run", metavar="BENCH_DIR", help="folder of the built benchmark programs")
    source.add_argument("--results", nargs="+", metavar="JSON",
                        help="saved reports, named after their program (bench_scene.json)")
    parser.add_argument("--update", action="store_true", help="store the measured figures as the baseline")
    args = parser.parse_args()

    baseline = json.loads(pathlib.Path(args.baseline).read_text())
    reports = {}
    if args.run:
        for program, plan in baseline["programs"].items():
            reports[program] = run_program(args.run, program, plan)
    else:
        for path in args.results:
            reports[pathlib.Path(path).stem] = json.loads(pathlib.Path(path).read_text())

    regressions = compare(baseline, reports, args.update)
    if args.update:
        pathlib.Path(args.baseline).write_text(json.dumps(baseline, indent=2) + "\n")
        print("baseline written to", args.baseline)
        return 0
    if regressions:
        print("\n%d regression(s):\n  %s" % (len(regressions), "\n  ".join(regressions)))
        return 1
    print("\nno regression against", args.baseline)
    return 0


if __name__ == "__main__":
    sys.exit(main())
