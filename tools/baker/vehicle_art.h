// Drawing functions of the thirteen vehicles and their extra parts. Each
// draws on a canvas of the size the vehicle table gives it; canvases of parts
// that lie over the whole vehicle share the vehicle's own frame.
#pragma once

#include <cairo.h>

namespace baker {

constexpr double kVehicleLine = 11.0;

// Rolling on wheels: vehicles_wheeled.cpp
void drawShoppingCart(cairo_t* cr);
void drawShoppingCartFront(cairo_t* cr);
void drawBeerTank(cairo_t* cr);
void drawScooter(cairo_t* cr);
void drawScooterFlag(cairo_t* cr);
void drawBuggyRear(cairo_t* cr);
void drawBuggyFront(cairo_t* cr);
void drawBuggyBadge(cairo_t* cr);
void drawWoodenCarBack(cairo_t* cr);
void drawWoodenCarFront(cairo_t* cr);

// Boards and balancing: vehicles_boards.cpp
void drawMountainboard(cairo_t* cr);
void drawLongboard(cairo_t* cr);
void drawHoverboard(cairo_t* cr);
void drawSeegwayBase(cairo_t* cr);
void drawSeegwayColumn(cairo_t* cr);
void drawSeegwayHub(cairo_t* cr);

// The odd ones: vehicles_odd.cpp
void drawPony(cairo_t* cr);
void drawKnightShield(cairo_t* cr);
void drawKnightLance(cairo_t* cr);
void drawBanana(cairo_t* cr);
void drawBathtubBack(cairo_t* cr);
void drawBathtubFront(cairo_t* cr);
void drawPiggyBank(cairo_t* cr);

}  // namespace baker
