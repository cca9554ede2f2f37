#include "app/shell/CommandLine.h"

#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: vykapp [options]\n"
    "Captures, processes and stores images from microscope cameras.\n"
    "\n"
    "Options:\n"
    "  -h, --help               print this text and exit\n"
    "  -platform <name>         the window system plugin (for example xcb, wayland, offscreen)\n"
    "  Further options of the Qt toolkit are accepted as well.\n"
    "\n"
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  the window system to show the windows on\n"
    "  QT_QPA_PLATFORM           the window system plugin; offscreen runs without a display\n"
    "  VYK_SIM_CONFIG            configuration file of the camera-library simulators\n"
    "  VYK_SHARED_DATA           the shared data folder\n"
    "  VYK_DEBUG_OUTPUT=1        traces go to standard error\n"
    "  VYK_CLOSE_AFTER_START=1   close as soon as start-up is done (unattended runs)\n"
    "  XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_PICTURES_DIR  settings, data and pictures folders\n";

bool set(const char* value) { return value && *value; }

}  // namespace

CommandLineOutcome CheckCommandLine(int argc, const char* const* argv,
                                    const std::function<const char*(const char*)>& variable, std::ostream& out,
                                    std::ostream& err)
{
    bool platformOption = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ||
            std::strcmp(argv[i], "-help") == 0) {
            out << kUsage;
            return {0};
        }
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0 ||
            std::strncmp(argv[i], "-platform=", 10) == 0) {
            platformOption = true;
        }
    }
    if (!platformOption && !set(variable("QT_QPA_PLATFORM")) && !set(variable("DISPLAY")) &&
        !set(variable("WAYLAND_DISPLAY"))) {
        err << "no display: set DISPLAY or QT_QPA_PLATFORM=offscreen\n";
        return {1};
    }
    return {};
}
