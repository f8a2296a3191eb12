// Settings files that several tests start from: plain circles to circles, and a rich state.
#pragma once

#include <string>

#include "dialog/model.h"

namespace orv::test {

// The saved conditions of a plain run: circles to circles, no condition, nothing kept.
std::string Circles_to_circles();

// A state in which most lines of the settings file differ from the start state: circles, points
// and solid circles by line colour, line type, radius, range upper bound and solid colour, to
// arcs with every condition of an arc and the multiple count, base point fixed at Option1(6),
// sources kept.
void Rich_state(DialogModel& m);
// The settings file of that state.
std::string Rich_settings();

}  // namespace orv::test
