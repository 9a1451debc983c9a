// One budget for the memory that decoded sounds and pictures hold across the whole game: a decode that
// would go over it is refused (and named) instead of taking the game out of memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class DecodedMemory {
public:
    // The shipped game's decoded sounds and pictures take about 4 MB.
    static constexpr uint64_t kBudgetBytes = uint64_t{256} << 20;

    // A part of the budget, given back when it goes. A copy (of a copied clip or picture) counts again.
    class Share {
    public:
        Share() = default;
        ~Share();
        Share(const Share& other);
        Share& operator=(const Share& other);
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        uint64_t bytes() const { return bytes_; }

    private:
        friend class DecodedMemory;
        explicit Share(uint64_t bytes);
        uint64_t bytes_ = 0;
    };

    // Whether `bytes` more still fit the budget.
    static bool Fits(uint64_t bytes) { return bytes <= Available(); }
    static uint64_t Available();
    // A share of `bytes`, or nullopt when that would go over the budget.
    static std::optional<Share> Take(uint64_t bytes);
    static uint64_t InUse();
    static uint64_t Budget();
    // Another budget (0: back to kBudgetBytes); for tests.
    static void SetBudget(uint64_t bytes);
    // "12 MB": a size in MB rounded up (or down), for log lines.
    static std::string Megabytes(uint64_t bytes, bool roundDown = false);
};

}  // namespace engine
