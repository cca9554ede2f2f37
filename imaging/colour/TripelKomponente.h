#pragma once
// Component c (0, 1, 2) of a colour or weight triple, for code that loops over the components.

namespace gravimund::colour {

template <typename Triple> double Component(const Triple& t, int c)
{
    return c == 0 ? t.first : (c == 1 ? t.second : t.third);
}

template <typename Triple> double& Component(Triple& t, int c)
{
    return c == 0 ? t.first : (c == 1 ? t.second : t.third);
}

} // namespace gravimund::colour
