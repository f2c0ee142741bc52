// What the CODE and DATA views share in their layout.
#pragma once

// The height of the top panel's caption, the line with the memory's size.
inline constexpr int MemorySizeCaptionHeight = 56;
