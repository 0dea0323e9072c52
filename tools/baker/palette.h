// The one palette every picture draws from: bright and warm, sky blue to match
// the game's backdrop, gold coins, a deep blue-violet for every outline.
#pragma once

namespace baker {

// Channels are fractions from 0 to 1, as cairo takes them, and nothing clamps them. A brace list
// that leaves out a gets alpha 0, fully transparent.
struct Colour {
  double r, g, b, a;
  // A lighter or darker shade of the same colour (f in 0..1), alpha kept.
  Colour lighter(double f) const { return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a}; }
  // Scales each channel towards black: steelDark's red, 138 of 255, becomes 103.5 at f = 0.25.
  Colour darker(double f) const { return {r * (1 - f), g * (1 - f), b * (1 - f), a}; }
  // Replaces the alpha instead of multiplying it, so shadow.withAlpha(0.5) gives 0.5, not 0.175.
  Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// Takes 0xRRGGBB; bits above the low 24 are masked off, so alpha must come through a.
constexpr Colour hex(unsigned rgb, double a = 1.0) {
  // For 0xFF8A2A the bytes are 255, 138 and 42, giving about 1.0, 0.54 and 0.16. The divisor must
  // stay floating point, or every byte below 255 would become 0.
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

namespace pal {
constexpr Colour outline = hex(0x2B2350);
// Repeats the outline's value, so a change there does not carry over to this one.
constexpr Colour shadow = hex(0x2B2350, 0.35);
constexpr Colour white = hex(0xFFFFFF);
constexpr Colour cream = hex(0xFFF4DC);
constexpr Colour sky = hex(0x4674E8);        // (70, 116, 232), the backdrop
constexpr Colour skyPale = hex(0x9CC4FF);
constexpr Colour skyHaze = hex(0xCFE3FF);
constexpr Colour asphalt = hex(0x7A7296);    // grey-violet road
constexpr Colour asphaltDark = hex(0x5E5878);
constexpr Colour laneMark = hex(0xF4F0FF);
constexpr Colour kerb = hex(0xD8D2EA);
constexpr Colour grass = hex(0x6CCB4E);
constexpr Colour grassDark = hex(0x4FA93C);
constexpr Colour grassLight = hex(0x9BE36E);
constexpr Colour leaf = hex(0x3FAF55);
constexpr Colour brick = hex(0xE0583E);
constexpr Colour brickDark = hex(0xB8412F);
constexpr Colour teal = hex(0x2FB7A8);
// Picked by hand: its channels are not one common fraction of teal's, so darker() cannot produce
// it.
constexpr Colour tealDark = hex(0x1F8C83);
constexpr Colour peach = hex(0xFFB27A);
constexpr Colour rose = hex(0xFF7FA0);
constexpr Colour berry = hex(0xC24B8F);
constexpr Colour gold = hex(0xFFD21F);
constexpr Colour goldDark = hex(0xE89A0C);
constexpr Colour yellow = hex(0xFFEE3A);
constexpr Colour orange = hex(0xFF8A2A);
constexpr Colour red = hex(0xF0443A);
constexpr Colour blue = hex(0x3F8BFF);
constexpr Colour navy = hex(0x35407F);
constexpr Colour purple = hex(0x8A5CE6);
constexpr Colour lilac = hex(0xC7A8FF);
constexpr Colour mint = hex(0x8EF0C8);
constexpr Colour wood = hex(0xC98A4B);
constexpr Colour woodDark = hex(0x94602F);
constexpr Colour steel = hex(0xC9CCE0);
constexpr Colour steelDark = hex(0x8A8EAD);
constexpr Colour tyre = hex(0x3A3552);
constexpr Colour glass = hex(0xA8E4FF);
constexpr Colour glassDark = hex(0x6FB8E6);
constexpr Colour skinLight = hex(0xFFD7B5);
constexpr Colour skinTan = hex(0xE0A276);
constexpr Colour pink = hex(0xFFA9C6);
constexpr Colour banana = hex(0xFFE04A);
// Opaque through hex's default alpha, as is every entry here but shadow.
constexpr Colour foam = hex(0xF4FBFF);
}  // namespace pal

}  // namespace baker
