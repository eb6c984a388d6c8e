/*
 * Ends the credits early by switching Staff's shared state to sliding out.
 */
#include "screens/Staff_button.h"

#include "screens/Staff.h"

void Staff_button::press(eng::Vec2) { Staff::sta = 2; }
