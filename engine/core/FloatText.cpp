/*
 * Turns decimal text into the nearest float or double using whole-number arithmetic. Parse gathers
 * the significant digits into a BigInt with a power of ten, and Round writes that as a fraction of
 * two BigInts, divides bit by bit to get the significand and rounds on the remainder. The only
 * floating-point step is a final exact scaling. FromChars uses the library's own reading where it
 * exists and Parse elsewhere; PortableFromChars goes straight to Parse.
 */
#include "engine/core/FloatText.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

namespace engine {
namespace {

// A non-negative integer of any size, 32 bits a word, least significant word first, no leading zero words.
class BigInt {
public:
    explicit BigInt(uint32_t value = 0) {
        if (value) words_.push_back(value);
    }

    bool IsZero() const { return words_.empty(); }

    // The carry always fits 32 bits: the largest word times the largest factor plus the largest
    // carry is still under 2^64. Zero has no words, so only the addend can give it one. The factor
    // must not be 0, which would leave leading zero words.
    void MultiplyAdd(uint32_t factor, uint32_t addend) {
        uint64_t carry = addend;
        for (uint32_t& word : words_) {
            const uint64_t product = uint64_t{word} * factor + carry;
            word = static_cast<uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) words_.push_back(static_cast<uint32_t>(carry));
    }

    // 10^9 is the largest power of ten that fits a word, so 10^20 takes two steps of 10^9 and one
    // of 100.
    void MultiplyByPowerOfTen(int64_t exponent) {
        for (; exponent >= 9; exponent -= 9) MultiplyAdd(1000000000u, 0);
        uint32_t rest = 1;
        for (; exponent > 0; --exponent) rest *= 10;
        MultiplyAdd(rest, 0);
    }

    int64_t BitLength() const {
        if (words_.empty()) return 0;
        return int64_t{32} * static_cast<int64_t>(words_.size() - 1) + (32 - std::countl_zero(words_.back()));
    }

    void ShiftLeft(int64_t bits) {
        if (words_.empty() || bits <= 0) return;
        const size_t whole = static_cast<size_t>(bits / 32);
        const int part = static_cast<int>(bits % 32);
        // Shifting a 32-bit word by 32 is undefined, so a shift by whole words skips this loop.
        if (part) {
            uint32_t carry = 0;
            for (uint32_t& word : words_) {
                const uint32_t next = word >> (32 - part);
                word = (word << part) | carry;
                carry = next;
            }
            if (carry) words_.push_back(carry);
        }
        words_.insert(words_.begin(), whole, 0u);
    }

    // Only ever called on values whose low bits are zero, so nothing is lost.
    void ShiftRightOne() {
        uint32_t carry = 0;
        for (size_t i = words_.size(); i-- > 0;) {
            const uint32_t next = words_[i] << 31;
            words_[i] = (words_[i] >> 1) | carry;
            carry = next;
        }
        Trim();
    }

    friend int Compare(const BigInt& a, const BigInt& b) {
        // More words means a larger number only because no value keeps leading zero words; Trim
        // upholds that after subtracting and shifting right.
        if (a.words_.size() != b.words_.size()) return a.words_.size() < b.words_.size() ? -1 : 1;
        for (size_t i = a.words_.size(); i-- > 0;)
            if (a.words_[i] != b.words_[i]) return a.words_[i] < b.words_[i] ? -1 : 1;
        return 0;
    }

    // this -= other, where other <= this.
    void Subtract(const BigInt& other) {
        int64_t borrow = 0;
        for (size_t i = 0; i < words_.size(); ++i) {
            int64_t difference =
                int64_t{words_[i]} - borrow - (i < other.words_.size() ? other.words_[i] : 0);
            // The difference is never below -2^32, so adding 2^32 once makes it fit a word again.
            borrow = difference < 0;
            if (borrow) difference += int64_t{1} << 32;
            words_[i] = static_cast<uint32_t>(difference);
        }
        Trim();
    }

private:
    void Trim() {
        while (!words_.empty() && words_.back() == 0) words_.pop_back();
    }

    std::vector<uint32_t> words_;
};

// The binary format of float or double: significand bits, the exponent of the least significant bit of the
// smallest subnormal, and that of the largest finite number.
template <typename T>
struct Format;
template <>
struct Format<float> {
    static constexpr int kBits = 24;
    static constexpr int64_t kMinExponent = -149;
    static constexpr int64_t kMaxExponent = 104;
    static constexpr int64_t kMaxDecimalDigits = 39;   // no finite float reaches 10^39
    static constexpr int64_t kMinDecimalDigits = -46;  // every value under 10^-46 rounds to zero
};
template <>
struct Format<double> {
    static constexpr int kBits = 53;
    static constexpr int64_t kMinExponent = -1074;
    static constexpr int64_t kMaxExponent = 971;
    static constexpr int64_t kMaxDecimalDigits = 309;
    static constexpr int64_t kMinDecimalDigits = -324;
};

// Significant digits kept; a longer text is cut there with one more digit 1 standing for a non-zero rest.
// Halfway points between doubles have at most 767 significant digits, so the cut never moves a rounding.
constexpr size_t kMaxDigits = 800;
constexpr int64_t kExponentLimit = 1000000000000000;  // written exponents beyond this are out of range anyway

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether [p, last) starts with word, in any case.
bool StartsWithWord(const char* p, const char* last, const char* word) {
    for (; *word; ++word, ++p)
        if (p == last || Lower(*p) != *word) return false;
    return true;
}

// digits * 10^exponent correctly rounded to T; false when it rounds to zero or to infinity.
template <typename T>
bool Round(const BigInt& digits, int64_t exponent, int64_t digitCount, T& out) {
    using F = Format<T>;
    // The value lies in [10^(n-1), 10^n) for n = exponent + digitCount, so 1e39 (n = 40) is
    // refused for a float and 3e38 (n = 39) goes on. This also keeps a huge written exponent from
    // building an enormous power of ten below.
    if (exponent + digitCount > F::kMaxDecimalDigits || exponent + digitCount < F::kMinDecimalDigits)
        return false;
    BigInt numerator = digits;
    BigInt denominator(1);
    if (exponent >= 0) {
        numerator.MultiplyByPowerOfTen(exponent);
    } else {
        denominator.MultiplyByPowerOfTen(-exponent);
    }
    // numerator / (denominator * 2^binary) is brought into [2^(bits-1), 2^bits), or under it for a subnormal.
    int64_t binary = numerator.BitLength() - denominator.BitLength() - F::kBits;
    if (binary >= 0) {
        denominator.ShiftLeft(binary);
    } else {
        numerator.ShiftLeft(-binary);
    }
    BigInt top = denominator;
    top.ShiftLeft(F::kBits);
    // Bit lengths fix the ratio only to within a factor of two either way, so it may be one bit
    // too large, and one doubling of the denominator is enough. For 1.0f the numerator becomes
    // 2^24 over 1, then 2^24 over 2 with binary -23, giving the significand 2^23.
    if (Compare(numerator, top) >= 0) {
        denominator.ShiftLeft(1);
        ++binary;
    }
    // Subnormals share the smallest exponent, so the quotient gets fewer bits instead. Rounding
    // then happens once, at the right bit.
    if (binary < F::kMinExponent) {
        denominator.ShiftLeft(F::kMinExponent - binary);
        binary = F::kMinExponent;
    }
    uint64_t quotient = 0;
    // Long division in binary: step is the denominator times 2^bit, halved each turn, and what is
    // left in numerator at the end is the remainder. The last turn doesn't halve, since step is
    // then the denominator itself, which may be odd.
    BigInt step = denominator;
    step.ShiftLeft(F::kBits - 1);
    for (int bit = F::kBits - 1; bit >= 0; --bit) {
        if (Compare(numerator, step) >= 0) {
            numerator.Subtract(step);
            quotient |= uint64_t{1} << bit;
        }
        if (bit > 0) step.ShiftRightOne();
    }
    // Twice the remainder against the denominator tells whether the rest is under, at or over one
    // half. 16777217 as a float leaves exactly half over the even quotient 8388608, so it stays
    // and the result is 16777216.
    numerator.ShiftLeft(1);
    const int half = Compare(numerator, denominator);
    if (half > 0 || (half == 0 && (quotient & 1))) ++quotient;
    // Rounding up a significand of all ones gives one bit too many; halving this power of two
    // loses nothing.
    if (quotient == uint64_t{1} << F::kBits) {
        quotient >>= 1;
        ++binary;
    }
    if (quotient == 0 || binary > F::kMaxExponent) return false;
    out = std::ldexp(static_cast<T>(quotient), static_cast<int>(binary));
    return true;
}

// Reads the sign, then a word or a number. The value is written only on success; a syntax error
// returns first, while a range error returns the end of the number.
template <typename T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    if (negative) ++p;

    if (p != last && (Lower(*p) == 'i' || Lower(*p) == 'n')) {
        if (StartsWithWord(p, last, "inf")) {
            p += StartsWithWord(p, last, "infinity") ? 8 : 3;
            value = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
            return {p, std::errc()};
        }
        if (StartsWithWord(p, last, "nan")) {
            p += 3;
            if (p != last && *p == '(') {
                const char* q = p + 1;
                while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
                // Without a closing parenthesis only "nan" counts as read.
                if (q != last && *q == ')') p = q + 1;
            }
            value = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
            return {p, std::errc()};
        }
        return {first, std::errc::invalid_argument};
    }

    BigInt digits;
    size_t kept = 0;
    bool cutRest = false;  // a non-zero digit after the kept ones
    int64_t exponent = 0;  // of the last kept digit
    bool anyDigit = false;
    auto take = [&](char c, bool fraction) {
        anyDigit = true;
        // Leading zeros are not kept, but those after the point still move the exponent: "0.05"
        // gives the digit 5 with exponent -2. Round needs this, as it takes kept for the true
        // digit count.
        if (kept == 0 && c == '0') {
            if (fraction) --exponent;
            return;
        }
        if (kept < kMaxDigits) {
            digits.MultiplyAdd(10, static_cast<uint32_t>(c - '0'));
            ++kept;
            if (fraction) --exponent;
        } else {
            cutRest = cutRest || c != '0';
            // A dropped digit before the point still makes the number ten times larger; one after
            // it changes no place value.
            if (!fraction) ++exponent;
        }
    };
    for (; p != last && IsDigit(*p); ++p) take(*p, false);
    if (p != last && *p == '.') {
        ++p;
        for (; p != last && IsDigit(*p); ++p) take(*p, true);
    }
    if (!anyDigit) return {first, std::errc::invalid_argument};

    if (p != last && (*p == 'e' || *p == 'E')) {
        // Looks ahead with q, so that "1e+" ends at the 'e' and p moves only once a digit follows.
        const char* q = p + 1;
        const bool negativeExponent = q != last && *q == '-';
        if (q != last && (*q == '-' || *q == '+')) ++q;
        if (q != last && IsDigit(*q)) {
            int64_t written = 0;
            for (; q != last && IsDigit(*q); ++q)
                written = std::min(written * 10 + (*q - '0'), kExponentLimit);
            // "12.5e3" has the digits 125 and exponent -1, which becomes 2: 125 * 10^2 = 12500.
            exponent += negativeExponent ? -written : written;
            p = q;
        }
    }

    // Zero has to leave here whatever its exponent, because Round reports a zero result as out of
    // range. "-0" keeps its sign.
    if (digits.IsZero()) {
        value = negative ? -T(0) : T(0);
        return {p, std::errc()};
    }
    // The extra digit and the lower exponent cancel out in Round's range check; the 1 only tips a
    // would-be tie upwards.
    if (cutRest) {
        digits.MultiplyAdd(10, 1);
        ++kept;
        --exponent;
    }
    T magnitude = 0;
    if (!Round(digits, exponent, static_cast<int64_t>(kept), magnitude))
        return {p, std::errc::result_out_of_range};
    value = negative ? -magnitude : magnitude;
    return {p, std::errc()};
}

}  // namespace

std::from_chars_result PortableFromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

std::from_chars_result PortableFromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}

// libstdc++ announces floating-point from_chars with __cpp_lib_to_chars; libc++ before LLVM 20 has none.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return PortableFromChars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return PortableFromChars(first, last, value);
}
#endif

}  // namespace engine
