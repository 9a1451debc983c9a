// The browser build's float std::to_chars and std::from_chars (cmake/web/LibcxxGaps.h) against the texts
// the desktop's standard library gives for the same floats (libstdc++'s shortest round-trip form), since
// traces and stored settings print floats that way. Run with node by the web stage; prints
// "N passed, N failed" and exits non-zero on a failure.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

namespace {

struct Shortest {
    float value;
    const char* text;
};

// Written by the desktop's std::to_chars(float).
constexpr Shortest kShortest[] = {
    {0x0p+0f, "0"},
    {-0x0p+0f, "-0"},
    {0x1.99999ap-4f, "0.1"},
    {0x1.333334p-2f, "0.3"},
    {0x1p+0f, "1"},
    {0x1.4p+1f, "2.5"},
    {-0x1.dp+2f, "-7.25"},
    {0x1.2cp+10f, "1200"},
    {0x1.86ap+16f, "1e+05"},
    {0x1.e24p+16f, "123456"},
    {0x1.4f8b58p-17f, "1e-05"},
    {0x1.2a05f2p+33f, "1e+10"},
    {0x1.0624dep-10f, "0.001"},
    {0x1.a36e2cp-14f, "9.999999e-05"},
    {0x1p+24f, "16777216"},
    {0x1.fffffep+127f, "3.4028235e+38"},
    {0x1p-126f, "1.1754944e-38"},
    {0x1p-149f, "1e-45"},
    {0x1.111112p-6f, "0.016666668"},
    {0x1.555556p-2f, "0.33333334"},
    {0x1.81cd6cp+13f, "12345.678"},
    {0x1.a36e2ep-14f, "1e-04"},
    {0x1.b1ae4ep+69f, "1e+21"},
    {0x1.ecp+6f, "123"},
    {0x1.312dp+23f, "1e+07"},
    {0x1.ffcp+15f, "65504"},
    {-0x1.8p-1f, "-0.75"},
};

struct Reading {
    const char* text;
    std::errc error;
    size_t used;  // characters read
    float value;
};

// As the standard's from_chars reads them: no white space or plus sign first, no hexadecimal prefix.
constexpr Reading kReadings[] = {
    {"1e-05", std::errc(), 5, 1e-05f},
    {"-0.75", std::errc(), 5, -0.75f},
    {"2.5 rest", std::errc(), 3, 2.5f},
    {"+1", std::errc::invalid_argument, 0, 0},
    {" 1", std::errc::invalid_argument, 0, 0},
    {"abc", std::errc::invalid_argument, 0, 0},
    {"0x10", std::errc(), 1, 0},
    {"1e40", std::errc::result_out_of_range, 4, 0},
};

int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL %s\n", what.c_str());
    }
}

}  // namespace

int main() {
    for (const Shortest& row : kShortest) {
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, row.value);
        const std::string got(text, written.ptr);
        Check(written.ec == std::errc() && got == row.text,
              "to_chars(" + std::string(row.text) + ") gave " + got);
        float back = 0;
        const auto read = std::from_chars(text, written.ptr, back);
        Check(read.ec == std::errc() && back == row.value && std::signbit(back) == std::signbit(row.value),
              "from_chars(" + got + ") does not give the float back");
    }
    char tiny[3];
    Check(std::to_chars(tiny, tiny + sizeof tiny, 0.1234f).ec == std::errc::value_too_large,
          "to_chars into too small a buffer");
    for (const Reading& row : kReadings) {
        float value = 0;
        const auto read = std::from_chars(row.text, row.text + std::strlen(row.text), value);
        Check(read.ec == row.error && static_cast<size_t>(read.ptr - row.text) == row.used &&
                  (row.error != std::errc() || value == row.value),
              std::string("from_chars(\"") + row.text + "\")");
    }
    std::printf("libcxx gaps: %d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
