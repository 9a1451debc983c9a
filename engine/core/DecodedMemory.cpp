/*
 * Keeps one tally of the decoded bytes that live shares stand for, next to the budget it is
 * measured against. Making or copying a share adds its bytes, destroying it takes them off, and a
 * move hands them over without touching the tally. Take asks Fits first.
 */
#include "engine/core/DecodedMemory.h"

#include <utility>

namespace engine {
namespace {

uint64_t inUse = 0;
uint64_t budget = DecodedMemory::kBudgetBytes;

}  // namespace

DecodedMemory::Share::Share(uint64_t bytes) : bytes_(bytes) {
    inUse += bytes_;
}
DecodedMemory::Share::~Share() {
    inUse -= bytes_;
}
DecodedMemory::Share::Share(const Share& other) : Share(other.bytes_) {}
DecodedMemory::Share& DecodedMemory::Share::operator=(const Share& other) {
    if (this != &other) {
        inUse = inUse - bytes_ + other.bytes_;
        bytes_ = other.bytes_;
    }
    return *this;
}
// The source is left with 0 bytes, so its destructor gives nothing back twice.
DecodedMemory::Share::Share(Share&& other) noexcept : bytes_(std::exchange(other.bytes_, 0)) {}
DecodedMemory::Share& DecodedMemory::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        inUse -= bytes_;
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

uint64_t DecodedMemory::Available() {
    // Copies count without a budget check, so the unsigned difference could wrap without this
    // test.
    return inUse >= budget ? 0 : budget - inUse;
}

std::optional<DecodedMemory::Share> DecodedMemory::Take(uint64_t bytes) {
    if (!Fits(bytes)) return std::nullopt;
    return Share(bytes);
}

uint64_t DecodedMemory::InUse() {
    return inUse;
}

uint64_t DecodedMemory::Budget() {
    return budget;
}

std::string DecodedMemory::Megabytes(uint64_t bytes, bool roundDown) {
    return std::to_string((bytes + (roundDown ? 0 : (uint64_t{1} << 20) - 1)) >> 20) + " MB";
}

void DecodedMemory::SetBudget(uint64_t bytes) {
    budget = bytes == 0 ? kBudgetBytes : bytes;
}

}  // namespace engine
