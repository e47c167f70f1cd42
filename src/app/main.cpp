// velmaris: the IDE by default; command-line verbs run headless.
#include "app/uCommandLine.h"
#include "project/uPlatform.h"

int main(int argc, char** argv)
{
    // Under a file-size limit a save fails with a message; the old file stays.
    Platform::IgnoreFileSizeSignal();
    return VelmarisMain(argc, argv);
}
