// The fixed order in which the program fills its static tables before the
// first window and takes its subsystems down after the event loop. The steps
// are tables so that the order is stated once and can be checked.
#pragma once

#include <vector>

class TStartup {
public:
    struct Step {
        const char* name;
        void (*run)();
    };

    // Static tables filled before the first window is made, in order.
    static const std::vector<Step>& staticTableSteps();
    // Subsystems taken down after the engine is closed, in order.
    static const std::vector<Step>& shutDownSteps();

    // Gives the element factory the class of every stored tag built so far
    // and registers every subsystem's descriptor table. Calling it again
    // changes nothing.
    static void registerElementClasses();
    static void initStaticTables();
    // Closes an open engine and selects "None", which deletes the gateway.
    // Windows do this when the application is about to quit; shut-down does it
    // again and then finds nothing left.
    static void closeEngine();
    static void shutDownSubsystems();
};
