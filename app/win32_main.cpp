// orvalinder.exe: the condition dialog in the current folder, the working folder of the host.
#include "dialog/win32/win32_dialog.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return orv::win32::Run_program(instance);
}
