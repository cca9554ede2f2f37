#pragma once
// Stand-in for a neighbouring facade that later work builds in full: made by its factory,
// deleted through its virtual destructor, and answering only its version.
template <class Interface, int Major, int Minor, int Build>
class VersionOnlyFacade final : public Interface {
public:
    int GetVersion(int& major, int& minor, int& build) override
    {
        major = Major;
        minor = Minor;
        build = Build;
        return 0;
    }
};
