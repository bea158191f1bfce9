/*
 * Entry point: hands the arguments to runVaro and returns its exit code.
 */
#include "app/Varo_Startup.h"

int main(int argc, char *argv[])
{
    return runVaro(argc, argv);
}
