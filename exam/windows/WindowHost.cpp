/*
 * Keeps one global pointer to the latest constructed host, cleared when that host is destroyed.
 */
#include "WindowHost.h"

namespace {
WindowHost *s_host = nullptr;
}

WindowHost *WindowHost::instance()
{
    return s_host;
}

WindowHost::WindowHost()
{
    s_host = this;
}

WindowHost::~WindowHost()
{
    if (s_host == this)
        s_host = nullptr;
}
