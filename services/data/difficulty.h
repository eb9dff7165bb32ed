// The four difficulties and the ten stages of each: the indices of every table about the player's progress.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class Difficulty : int32_t { Easy, Normal, Hard, VeryHard };

// Counted from 0: the third stage is `Stage{2}`.
enum class Stage : int32_t { First = 0, Last = 9 };

inline constexpr size_t DIFFICULTY_COUNT = 4;
inline constexpr size_t STAGE_COUNT = 10;

template <class T>
using PerDifficulty = std::array<T, DIFFICULTY_COUNT>;

constexpr size_t indexOf(Difficulty difficulty) { return static_cast<size_t>(difficulty); }
constexpr size_t indexOf(Stage stage) { return static_cast<size_t>(stage); }
