#pragma once
// Registers the classes of every subsystem the main program is built with.
void registerSubsystemClasses();
