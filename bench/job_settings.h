// The saved dialogs ("orvalinder.dat") of the three benchmark jobs.
#pragma once

#include <optional>
#include <string>

namespace orv::bench {

// Job 'a': circles to circles with line colour 5, radius 5 and multiple count 3.
// Job 'b': circles, arcs and ellipses to elliptical arcs with start and end angle, flatness,
//          tilt and a solid colour.
// Job 'c': the multiple-circle reduction.
// The bytes of the settings file the tool saves with the dialog set up for the job; nothing
// for an unknown job.
std::optional<std::string> Job_settings_text(char job);

}  // namespace orv::bench
