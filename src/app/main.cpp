// velmaris: the IDE by default; command-line verbs run headless.
#include "uCommandLine.h"

int main(int argc, char** argv)
{
    return VelmarisMain(argc, argv);
}
