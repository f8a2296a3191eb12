// The saved dialogs ("orvalinder.dat") of the three benchmark jobs.
#pragma once

#include <optional>
#include <string>

namespace orv::bench {

// Job 'a': circles to circles with line colour 5, radius 5 and multiple count 3.
// Job 'b': circles, arcs and ellipses to elliptical arcs with start and end angle, flatness,
//          tilt and a solid colour.
// Job 'c': the multiple-circle reduction.
// The bytes of the settings file that the tool saves after a run with the dialog set up for
// the job by clicks and typing. Nothing, with the reason in error (UTF-8), for an unknown job
// or conditions the dialog would not take or the validation would refuse.
std::optional<std::string> Job_settings_text(char job, std::string& error);

}  // namespace orv::bench
