#pragma once

// Texts that the nutrition and detox report shows on the screen and prints in its PDF, written
// once so that the two never drift apart.
namespace ov::nutrition_texts {

inline constexpr const char* kTitle = "Omnivex Nutrition Report";
inline constexpr const char* kNutritionHeading = "YOUR NUTRITION GENETICS";
inline constexpr const char* kConsider = "Consider";
inline constexpr const char* kConsiderNote = "Suggested by your variants";
inline constexpr const char* kCareful = "Be careful with";
inline constexpr const char* kCarefulNote = "Your variants suggest limiting these";
inline constexpr const char* kMixed = "Mixed signals";
inline constexpr const char* kMixedNote =
    "One of your genes suggests these and another suggests limiting them. Worth talking through "
    "with a practitioner before changing anything.";
inline constexpr const char* kLifestyle = "Lifestyle";
inline constexpr const char* kLifestyleNote = "Habits your variants point to";
inline constexpr const char* kNoSuggestions = "Your variants carry no specific suggestions.";
inline constexpr const char* kVariantFound = "Variant found";

}  // namespace ov::nutrition_texts
