package com.chainshot.test;

import com.chainshot.engine.ChainshotPlayer;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/**
 * The game through its Java player on a real JVM, headless, driven as a phone's activity drives it: start,
 * a level won by touch, pause and resume, an ad shown and rewarded by the Android side, Back, destroy, and a
 * relaunch from what the pause had written, with the assets read from a zip archive.
 *
 * <p>Arguments: a scratch folder, the asset folder, the folder of the fonts copied in at build time.
 */
public final class PlayerTest {
    private static final float FRAME = 1f / 60f;
    private static final int WIDTH = 720;
    private static final int HEIGHT = 1280;

    /** One line the game sent. */
    record Line(double time, String kind, String text) {
        @Override public String toString() { return String.format("%8.3f %s %s", time, kind, text); }
    }

    private final List<Line> lines = new ArrayList<>();
    private final List<String> failures = new ArrayList<>();
    private ChainshotPlayer player;
    private double clock;
    private boolean finishAsked;

    public static void main(String[] args) throws Exception {
        if (args.length != 3) {
            System.err.println("usage: PlayerTest SCRATCH ASSETS EXTRA_ASSETS");
            System.exit(2);
        }
        PlayerTest test = new PlayerTest();
        test.run(Path.of(args[0]), Path.of(args[1]), Path.of(args[2]));
        if (!test.failures.isEmpty()) {
            System.out.println("The game's lines:");
            for (Line line : test.lines) System.out.println(line);
            for (String failure : test.failures) System.out.println("FAILED: " + failure);
            System.exit(1);
        }
        System.out.println("PASSED");
    }

    private void run(Path scratch, Path assets, Path extraAssets) throws IOException {
        deleteTree(scratch);
        Path played = Files.createDirectories(scratch.resolve("played"));
        Path keptAtPause = Files.createDirectories(scratch.resolve("kept-at-pause"));

        // ---- start-up ----
        RecordingSide side = new RecordingSide();
        ChainshotPlayer.currentActivity = side;
        player = start(played, "");
        if (player == null) {
            fail("the game did not start");
            return;
        }
        player.surfaceCreated();
        player.surfaceChanged(WIDTH, HEIGHT);
        check(runUntil("scene Game", 2), "the first scene goes on to the game scene");
        check(side.called("removeSlash"), "the kit's start reaches the Android side (removeSlash)");
        runTo(0.2);
        // The bridge starts once the ads configuration update has answered, which takes real time: frames
        // go on at a real pace until it does, up to a second of game time, before the level is played.
        while (!side.called("initAds") && clock < 1.0) {
            pause(50);
            frame();
        }
        check(side.called("initAds"), "the ads bridge starts on the Android side (initAds)");

        // ---- a level won through touches ----
        runTo(1.2);
        tap(360, 910);  // the home screen's Start button
        check(runUntil("sound click", 0.5), "a tap on Start presses it");
        runTo(3.8);
        touch(ChainshotPlayer.TOUCH_DOWN, 360, 704);  // a straight shot wins the first level
        runTo(3.9);
        int shot = lines.size();
        touch(ChainshotPlayer.TOUCH_UP, 360, 704);
        check(runUntil("event GameEvent.GameWin", 5), "the straight shot wins the level");
        // The progress is stored in the frame the win is decided.
        check(runUntil(shot, "setting level = int 1", 4), "the win stores the next level");

        // ---- pause: settings written, sounds held, game time stopped ----
        int before = lines.size();
        player.pause();
        Line paused = find(before, "sound paused");
        check(paused != null, "pausing holds the sounds");
        // What is on disk now is all a killed app would keep.
        for (String name : new String[] {"settings.db", "settings.db-wal"}) {
            Path file = played.resolve(name);
            if (Files.exists(file)) Files.copy(file, keptAtPause.resolve(name), StandardCopyOption.REPLACE_EXISTING);
        }
        before = lines.size();
        for (int i = 0; i < 120; ++i) check(player.frame(FRAME), "frames while paused keep the app");
        check(lines.size() == before, "nothing happens in the game while it is paused: " + tail(before));
        player.resume();
        Line resumed = find(before, "sound resumed");
        check(resumed != null, "resuming lets the sounds go on");
        if (paused != null && resumed != null)
            check(resumed.time() == paused.time(), "game time stood still while paused");

        // ---- a rewarded video through the bridge ----
        runTo(10.0);
        tap(360, 690);  // the win screen's Next button
        check(runUntil("scene Game", 3), "Next builds the next level");
        runTo(14.8);
        touch(ChainshotPlayer.TOUCH_DOWN, 22.5f, 704);  // a wide turn misses
        runTo(14.85);
        touch(ChainshotPlayer.TOUCH_MOVE, 697.5f, 704);
        runTo(14.9);
        touch(ChainshotPlayer.TOUCH_UP, 697.5f, 704);
        check(runUntil("event GameEvent.GameLose", 6), "the miss loses the level");
        runTo(21.0);
        int skipped = lines.size();
        tap(360, 765);  // the lose screen's Skip button offers a rewarded video
        check(runUntil(skipped, "OnRewardedVideoAdDismissed", 1), "the Android side's messages reach AdsManager");
        check(side.called("showRewardedVideoAd"), "Skip shows a rewarded video on the Android side");
        check(runUntil(skipped, "setting level = int 2", 1), "the earned reward skips the level");
        check(runUntil(skipped, "scene Game", 3), "the skipped level's successor is built");

        // ---- Back in a level pauses it, Back in the pause popup closes it; the app stays ----
        runTo(clock + 2.5);
        int beforeBack = lines.size();
        player.back();
        for (int i = 0; i < 30; ++i) check(player.frame(FRAME), "Back in a level does not leave the app");
        check(find(beforeBack, "event GameEvent.GamePaused") != null, "Back in a level pauses it");
        beforeBack = lines.size();
        player.back();
        for (int i = 0; i < 30; ++i) check(player.frame(FRAME), "Back in the popup does not leave the app");
        check(find(beforeBack, "event GameEvent.GameResumed") != null, "Back in the pause popup closes it");
        check(!finishAsked, "Back in a level does not finish the activity");

        // ---- destroy ----
        player.destroy();
        check(!player.frame(FRAME), "a destroyed player plays no more");
        check(Files.exists(played.resolve("settings.db")), "the stored settings are in the data folder");

        // ---- a relaunch from what the pause wrote, assets from an archive ----
        Path archive = scratch.resolve("game.zip");
        zipAssets(archive, assets, extraAssets);
        lines.clear();
        clock = 0;
        ChainshotPlayer.currentActivity = new RecordingSide();
        player = start(keptAtPause, archive.toString());
        if (player == null) {
            fail("the game did not start from the archive");
            return;
        }
        player.surfaceChanged(WIDTH, HEIGHT);
        check(runUntil(0, "setting current_level = int 1", 1),
                "the progress written at the pause survives a killed app: the relaunch resumes at level 1");
        check(runUntil(0, "scene Game", 1), "the game plays from the archive");
        for (Line line : lines)
            if (line.kind().equals("error") && line.text().contains("Assets"))
                fail("an asset failed to load from the archive: " + line.text());
        player.destroy();

        // ---- starts that cannot work: no game, and the log says why ----
        Path notAnArchive = scratch.resolve("not.zip");
        Files.writeString(notAnArchive, "not an archive");
        String[][] badStarts = {
            {notAnArchive.toString(), "", "Cannot read the assets"},
            {"", "asset manager", "an asset manager is only read on Android"},
        };
        for (String[] bad : badStarts) {
            lines.clear();
            ChainshotPlayer.Options options = options(scratch.resolve("unused"), bad[0]);
            if (!bad[1].isEmpty()) options.assetManager = new Object();
            ChainshotPlayer none = ChainshotPlayer.create(options, host());
            check(none == null, "a start with " + bad[2] + " gives no game");
            Line said = find(0, bad[2]);
            check(said != null && said.kind().equals("error"), "the error log says: " + bad[2]);
        }
    }

    private ChainshotPlayer start(Path dataDir, String assets) {
        return ChainshotPlayer.create(options(dataDir, assets), host());
    }

    private static ChainshotPlayer.Options options(Path dataDir, String assets) {
        ChainshotPlayer.Options options = new ChainshotPlayer.Options();
        options.dataDir = dataDir.toString();
        options.language = "en-US";
        options.assets = assets;
        options.headless = true;
        options.trace = true;
        return options;
    }

    private ChainshotPlayer.Host host() {
        return new ChainshotPlayer.Host() {
            @Override public void onLine(double time, String kind, String text) {
                lines.add(new Line(time, kind, text));
            }
            @Override public boolean openUrl(String url) { return false; }
            @Override public void finish() { finishAsked = true; }
        };
    }

    private void frame() {
        if (!player.frame(FRAME)) fail("the game asked to leave the app at " + clock);
        clock += FRAME;
    }

    private static void pause(long milliseconds) {
        try {
            Thread.sleep(milliseconds);
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
        }
    }

    private void runTo(double time) {
        while (clock + FRAME / 2 < time) frame();
    }

    /** Plays until a line containing `text` arrives (from the frame after the call on), for at most `seconds`. */
    private boolean runUntil(String text, double seconds) {
        return runUntil(lines.size(), text, seconds);
    }

    /** The same, counting lines from the `from`-th on. */
    private boolean runUntil(int from, String text, double seconds) {
        double end = clock + seconds;
        while (true) {
            if (find(from, text) != null) return true;
            if (clock >= end) return false;
            frame();
        }
    }

    private void touch(int phase, float x, float y) { player.touch(phase, x, y); }

    private void tap(float x, float y) {
        touch(ChainshotPlayer.TOUCH_DOWN, x, y);
        runTo(clock + 0.05);
        touch(ChainshotPlayer.TOUCH_UP, x, y);
    }

    private Line find(int from, String text) {
        for (int i = from; i < lines.size(); ++i)
            if ((lines.get(i).kind() + " " + lines.get(i).text()).contains(text)) return lines.get(i);
        return null;
    }

    private String tail(int from) {
        StringBuilder text = new StringBuilder();
        for (int i = from; i < lines.size(); ++i) text.append('\n').append(lines.get(i));
        return text.toString();
    }

    private void check(boolean condition, String what) {
        if (!condition) fail(what + " (at " + String.format("%.3f", clock) + " s)");
    }

    private void fail(String what) { failures.add(what); }

    /** The asset folder and the build's fonts in one archive, as an APK holds them. */
    private static void zipAssets(Path archive, Path... folders) throws IOException {
        try (OutputStream file = Files.newOutputStream(archive); ZipOutputStream zip = new ZipOutputStream(file)) {
            for (Path folder : folders) {
                List<Path> files;
                try (Stream<Path> walk = Files.walk(folder)) {
                    files = walk.filter(Files::isRegularFile).sorted().toList();
                }
                for (Path path : files) {
                    zip.putNextEntry(new ZipEntry(folder.relativize(path).toString().replace('\\', '/')));
                    Files.copy(path, zip);
                    zip.closeEntry();
                }
            }
        }
    }

    private static void deleteTree(Path folder) throws IOException {
        if (!Files.exists(folder)) return;
        try (Stream<Path> walk = Files.walk(folder)) {
            for (Path path : walk.sorted(Comparator.reverseOrder()).toList()) Files.delete(path);
        }
    }
}
