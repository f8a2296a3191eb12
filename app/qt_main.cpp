// orvalinder: the condition dialog in the current folder, the working folder of the host.
#include "dialog/qt/qt_dialog.h"

int main(int, char** argv) {
    orv::qt::Program program(argv[0]);
    return program.exec();
}
