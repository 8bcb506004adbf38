// The sanctuary explorer app.
#include "main/registerComponentTypes.h"
#include "platform/runner/AppMain.h"

int main(int argc, char** argv) { return sanctuary::runApp(argc, argv, sanctuary::registerComponentTypes); }
