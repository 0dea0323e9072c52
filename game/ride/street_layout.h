// The street's spacing, shared by the set-up that lays the strips and the
// frame step that wraps them, and the lanes' distance, shared by the
// patterns that place items and the control that switches lane. All in the
// tilted strips' and track's own units.
#pragma once

namespace lanehop {

constexpr float kLaneGap = 70;  // lane 2's y over lane 1's

constexpr float kGrassStep = 568.5f;         // grass tiles lie this far apart
constexpr float kRoadStep = 635;             // road tiles are laid this far apart...
constexpr float kRoadWrapStep = kGrassStep;  // ...but wrap with the grass's step
constexpr float kHouseStep = 280;
constexpr float kCityStep = 780;

}  // namespace lanehop
