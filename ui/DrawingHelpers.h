#pragma once

// Everything a widget needs to draw in the hardware look.
#include "ui/ComponentProperties.h"
#include "ui/Fonts.h"
#include "ui/KnobAndKeyDrawing.h"
#include "ui/LcdAndGlowDrawing.h"
#include "ui/Palette.h"
#include "ui/PanelDrawing.h"
