/*
 * Links a chain of ICC profiles into one Little CMS transform and runs pixels or single triples
 * through it. The Add calls open profiles into a Module, Begin links them and closes them, and
 * from then on the transform methods work until Reset discards the Module. Apply scales samples to
 * 0 … 1, Module::Run converts them to the library's units and back, and Apply scales them to
 * samples again. Before a successful Begin the transform methods return 0 and leave their data
 * alone.
 */
#include "imaging/colour/ICCProfileFarbtransformationsInterface1.h"

#include <lcms2.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "imaging/base/CI2Matrix.h"
#include "imaging/colour/PlaneTriple.h"

namespace {

// How one end of the transform maps the object's 0 … 1 values to Little CMS's natural units.
enum class Encoding { Device, Lab, XYZ };

// The largest value of the 16-bit ICC XYZ encoding, just under 2: an object value of 1 stands for
// XYZ 1.99997.
constexpr float kXYZScale = 65535.0f / 32768.0f;

// Describes one side of the transform; Run uses the channel count to pack pixels and the encoding
// to convert their units.
struct End {
    cmsUInt32Number format = 0;
    int channels = 0;
    Encoding encoding = Encoding::Device;
};

End EndOf(cmsUInt32Number format)
{
    End end;
    end.format = format;
    end.channels = static_cast<int>(T_CHANNELS(format));
    const cmsUInt32Number space = T_COLORSPACE(format);
    // Colour spaces other than Lab and XYZ count as device values and pass through unscaled.
    end.encoding = space == PT_Lab ? Encoding::Lab : (space == PT_XYZ ? Encoding::XYZ : Encoding::Device);
    return end;
}

// Works in place on three floats. Lab (0.5, 0.5, 0.5) becomes L = 50, a = b = −0.5.
void ToNatural(Encoding encoding, float* v)
{
    switch (encoding) {
    case Encoding::Device: break;
    case Encoding::Lab:
        v[0] *= 100.0f;
        v[1] = v[1] * 255.0f - 128.0f;
        v[2] = v[2] * 255.0f - 128.0f;
        break;
    case Encoding::XYZ:
        for (int c = 0; c < 3; ++c) {
            v[c] *= kXYZScale;
        }
        break;
    }
}

// The exact counterpart of ToNatural; the two must be changed together, or data would come back in
// another scale than it went in.
void FromNatural(Encoding encoding, float* v)
{
    switch (encoding) {
    case Encoding::Device: break;
    case Encoding::Lab:
        v[0] /= 100.0f;
        v[1] = (v[1] + 128.0f) / 255.0f;
        v[2] = (v[2] + 128.0f) / 255.0f;
        break;
    case Encoding::XYZ:
        for (int c = 0; c < 3; ++c) {
            v[c] /= kXYZScale;
        }
        break;
    }
}

// Truncated, then clamped to 0 … max (NaN gives 0).
std::uint16_t Scaled(float value, int max)
{
    float v = value * static_cast<float>(max);
    // The limits are applied before the cast because converting an out-of-range float to int is
    // undefined. NaN fails the comparison with 0 and so becomes 0. A value of 0.5 with max = 255
    // gives 127.5 and is stored as 127.
    v = v > 0.0f ? v : 0.0f;
    v = v < static_cast<float>(max) ? v : static_cast<float>(max);
    return static_cast<std::uint16_t>(static_cast<int>(v));
}

}  // namespace

// Owns every library handle of one chain. Before Begin the profiles are in chain and transform is
// null; after a successful Begin chain is empty and transform is set.
struct ICCProfileFarbtransformationsInterface1::Module {
    struct Link {
        cmsHPROFILE profile;
        cmsUInt32Number intent;
    };

    // The context can be null if the library cannot create it; both AddXform methods test for that
    // before opening a profile.
    Module() : context(cmsCreateContext(nullptr, nullptr)) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module()
    {
        // Profiles and transform were created in the context, so they are released before it.
        CloseProfiles();
        if (transform != nullptr) {
            cmsDeleteTransform(transform);
        }
        if (context != nullptr) {
            cmsDeleteContext(context);
        }
    }

    void CloseProfiles()
    {
        for (const Link& link : chain) {
            cmsCloseProfile(link.profile);
        }
        chain.clear();
    }

    // Runs n pixels of the input end's channels through the transform, in place in a buffer of
    // three floats per pixel.
    void Run(float* pixels, int n, std::vector<float>& work) const
    {
        // One buffer holds the packed input in its first 3n floats and the packed output in the
        // other 3n. This is enough because neither side may have more than three channels.
        work.resize(static_cast<std::size_t>(n) * 6);
        float* in = work.data();
        float* out = in + static_cast<std::size_t>(n) * 3;
        for (int i = 0; i < n; ++i) {
            float* v = pixels + 3 * i;
            ToNatural(input.encoding, v);
            // The library expects pixels without gaps, while the caller's buffer keeps three
            // floats per pixel. With one channel, pixel 5 moves from pixels[15] to in[5].
            std::copy_n(v, input.channels, in + static_cast<std::size_t>(i) * input.channels);
        }
        cmsDoTransform(transform, in, out, static_cast<cmsUInt32Number>(n));
        for (int i = 0; i < n; ++i) {
            float* v = pixels + 3 * i;
            // With fewer than three output channels the remaining floats still hold input values;
            // callers must read no further than output.channels.
            std::copy_n(out + static_cast<std::size_t>(i) * output.channels, output.channels, v);
            FromNatural(output.encoding, v);
        }
    }

    cmsContext context;
    std::vector<Link> chain;
    cmsHTRANSFORM transform = nullptr;
    End input;
    End output;
};

ICCProfileFarbtransformationsInterface1::ICCProfileFarbtransformationsInterface1() = default;

ICCProfileFarbtransformationsInterface1::~ICCProfileFarbtransformationsInterface1() = default;

int ICCProfileFarbtransformationsInterface1::GetVersion(int& major, int& minor, int& build)
{
    major = 1;
    minor = 0;
    build = 2;
    return 0;
}

int ICCProfileFarbtransformationsInterface1::GetLastError()
{
    return 0;
}

int ICCProfileFarbtransformationsInterface1::Reset()
{
    // Destroying the Module frees the transform and any profiles still open; the next AddXform
    // call starts a new one.
    module_.reset();
    return 0;
}

// Takes ownership of the handle: it either joins the chain or is closed here. The caller must have
// created module_ already.
int ICCProfileFarbtransformationsInterface1::Add(void* opened, int intent)
{
    const cmsHPROFILE profile = opened;
    if (profile == nullptr) {
        return kNotAProfile;
    }
    // A linked chain cannot grow; Reset has to come first.
    if (module_->transform != nullptr) {
        cmsCloseProfile(profile);
        return kBadChain;
    }
    // Only three planes exist, so a profile with four device channels, such as CMYK, is refused.
    // For a devicelink this tests the input side; Begin checks the output side.
    const cmsUInt32Number channels = cmsChannelsOf(cmsGetColorSpace(profile));
    if (cmsGetDeviceClass(profile) == cmsSigNamedColorClass || channels == 0 || channels > 3) {
        cmsCloseProfile(profile);
        return kBadProfile;
    }
    module_->chain.push_back({profile, static_cast<cmsUInt32Number>(intent)});
    return kOk;
}

int ICCProfileFarbtransformationsInterface1::AddXformSpeicher(const unsigned char* profile, unsigned length,
                                                              int intent, int, int, int)
{
    if (!module_) {
        module_ = std::make_unique<Module>();
    }
    // The Module exists from here on even if the arguments are refused, so the later methods see
    // an empty chain.
    if (profile == nullptr || length == 0 || module_->context == nullptr) {
        return kNotAProfile;
    }
    return Add(cmsOpenProfileFromMemTHR(module_->context, profile, length), intent);
}

int ICCProfileFarbtransformationsInterface1::AddXformDatei(const char* path, int intent, int, int, int)
{
    if (!module_) {
        module_ = std::make_unique<Module>();
    }
    if (path == nullptr || module_->context == nullptr) {
        return kNotAProfile;
    }
    return Add(cmsOpenProfileFromFileTHR(module_->context, path, "r"), intent);
}

int ICCProfileFarbtransformationsInterface1::Begin()
{
    // A repeated Begin keeps the transform already built.
    if (!module_ || module_->chain.empty() || module_->transform != nullptr) {
        return 0;
    }
    Module& m = *module_;
    std::vector<cmsHPROFILE> profiles;
    std::vector<cmsUInt32Number> intents;
    std::vector<cmsBool> blackPoint;
    std::vector<cmsFloat64Number> adaptation;
    // The library takes parallel arrays with one entry per profile. Black point compensation is
    // off, and an adaptation state of 1.0 means full adaptation to the white point.
    for (const Module::Link& link : m.chain) {
        profiles.push_back(link.profile);
        intents.push_back(link.intent);
        blackPoint.push_back(FALSE);
        adaptation.push_back(1.0);
    }
    const cmsHPROFILE last = profiles.back();
    const cmsProfileClassSignature lastClass = cmsGetDeviceClass(last);
    // A lone profile runs towards the connection space; devicelink and abstract profiles keep
    // their output space in the connection-space field.
    const bool connectionSpaceOut =
        profiles.size() == 1 || lastClass == cmsSigLinkClass || lastClass == cmsSigAbstractClass;
    // Four bytes and TRUE request 32-bit float channels, matching the float buffers of Run.
    m.input = EndOf(cmsFormatterForColorspaceOfProfile(profiles.front(), 4, TRUE));
    m.output = EndOf(connectionSpaceOut ? cmsFormatterForPCSOfProfile(last, 4, TRUE)
                                        : cmsFormatterForColorspaceOfProfile(last, 4, TRUE));
    // If a format is unknown, the output has more than three channels or linking fails, transform
    // stays null and the transform methods do nothing.
    if (m.input.format != 0 && m.output.format != 0 && m.output.channels <= 3) {
        m.transform = cmsCreateExtendedTransform(m.context, static_cast<cmsUInt32Number>(profiles.size()),
                                                 profiles.data(), blackPoint.data(), intents.data(),
                                                 adaptation.data(), nullptr, 0, m.input.format, m.output.format, 0);
    }
    // The finished transform no longer needs its profiles. The chain is emptied after a failed
    // link too, so another attempt has to add them again.
    m.CloseProfiles();
    return 0;
}

// Shared body of both plane methods. rows decides how the n pixels are cut into ranges and calls
// the given function for each, which reads, transforms and writes back that range.
template <class Rows>
int ICCProfileFarbtransformationsInterface1::Apply(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max, Rows rows)
{
    // max is a divisor below, so it must be positive.
    if (!module_ || module_->transform == nullptr || max <= 0 || p1 == nullptr || p2 == nullptr || p3 == nullptr) {
        return 0;
    }
    const long n = gravimund::colour::PlaneTripleSize(p1, p2, p3);
    if (n <= 0) {
        return 0;
    }
    std::uint16_t* planes[3] = {p1->data, p2->data, p3->data};
    // The row length is raised to at least 1 because it serves as the loop step.
    rows(n, std::max(p1->cols, 1), [&](long first, int count, std::vector<float>& pixels, std::vector<float>& work) {
        pixels.assign(static_cast<std::size_t>(count) * 3, 0.0f);
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < 3; ++c) {
                pixels[3 * static_cast<std::size_t>(i) + c] =
                    static_cast<float>(planes[c][first + i]) / static_cast<float>(max);
            }
        }
        module_->Run(pixels.data(), count, work);
        for (int i = 0; i < count; ++i) {
            // Planes beyond the output's channel count keep their old samples.
            for (int c = 0; c < module_->output.channels; ++c) {
                planes[c][first + i] = Scaled(pixels[3 * static_cast<std::size_t>(i) + c], max);
            }
        }
    });
    return 0;
}

int ICCProfileFarbtransformationsInterface1::TransformationBild(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3, int max)
{
    return Apply(p1, p2, p3, max, [](long n, int columns, auto&& run) {
        std::vector<float> pixels;
        std::vector<float> work;
        // Goes row by row, so the library gets a whole row per call; the two buffers are reused
        // between rows.
        for (long first = 0; first < n; first += columns) {
            run(first, static_cast<int>(std::min<long>(columns, n - first)), pixels, work);
        }
    });
}

int ICCProfileFarbtransformationsInterface1::TransformationBildEinzeln(CI2Matrix* p1, CI2Matrix* p2, CI2Matrix* p3,
                                                                       int max)
{
    return Apply(p1, p2, p3, max, [](long n, int, auto&& run) {
        std::vector<float> pixels;
        std::vector<float> work;
        // Same result path with one library call per pixel, so no pixel shares a call with its
        // neighbours.
        for (long first = 0; first < n; ++first) {
            run(first, 1, pixels, work);
        }
    });
}

int ICCProfileFarbtransformationsInterface1::TransformationTripel(double a, double b, double c, double& x, double& y,
                                                                  double& z)
{
    if (!module_ || module_->transform == nullptr) {
        return 0;
    }
    // Values are taken as 0 … 1 already: nothing is divided by max, and the result is not clamped.
    float v[3] = {static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
    std::vector<float> work;
    module_->Run(v, 1, work);
    const int channels = module_->output.channels;
    x = v[0];
    // y and z keep the caller's values when the output has fewer channels.
    if (channels > 1) {
        y = v[1];
    }
    if (channels > 2) {
        z = v[2];
    }
    return 0;
}
