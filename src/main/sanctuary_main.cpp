// The sanctuary explorer app.
#include "platform/app/AppMain.h"

int main(int argc, char** argv) { return sanctuary::runApp(argc, argv); }
