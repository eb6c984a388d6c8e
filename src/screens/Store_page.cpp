/*
 * Joins two changeable static strings into the store page address on each call.
 */
#include "screens/Store_page.h"

std::string Store_page::base = "https://play.google.com/store/apps/details";
std::string Store_page::package = "net.mofumofu.collect";

std::string Store_page::url() { return base + "?id=" + package; }
