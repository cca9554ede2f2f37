#include "imaging/facade/ZaleqLibraryVersion.h"

#include <initializer_list>
#include <memory>

#include "imaging/algorithms/BildAlgorithmenInterface.h"
#include "imaging/base/VektorMatrixAlgorithmenInterface.h"
#include "imaging/colour/ICCProfileFarbtransformationsInterface.h"
#include "imaging/colour/ZaleqAWBInterface.h"
#include "imaging/colour/ZaleqFarbmanagementInterface.h"
#include "imaging/colour/ZaleqFarbraumtransformationsInterface.h"
#include "imaging/colour/ZaleqFarbtransformationsInterface.h"
#include "imaging/development/BildEntwicklungInterface.h"
#include "imaging/facade/CCAP_Interface.h"
#include "imaging/facade/CCSF_Interface.h"
#include "imaging/facade/ZaleqInterpolationsInterface.h"
#include "imaging/filters/CCAMA_Interface.h"
#include "imaging/filters/ZaleqAntiMoireInterface.h"
#include "imaging/scan/CCSC_Interface.h"
#include "imaging/scan/DualOutputCalibrationInterface.h"
#include "imaging/scan/SiemensSternAnalyseInterface.h"
#include "imaging/scan/ZaleqPiezoScanKalibrierungsInterface.h"

namespace {

enum class Contributor {
    Raw,
    AntiMoire,
    Farbmanagement,
    Farbtransformation,
    IccProfile,
    Farbraum,
    PiezoScan,
    Awb,
    Ccap,
    Ccama,
    Ccsf,
    Ccsc,
    Entwicklung,
    SiemensStern,
    Algorithmen,
    VektorMatrix,
    DualOutput,
};

// One query: the raw-processing and anti-moire facades live until its end, since the wrappers are
// built on them; the wrappers go first, then the two facades.
class Query {
public:
    void Add(Contributor contributor)
    {
        switch (contributor) {
        case Contributor::Raw:
            raw_.reset(CreateZaleqInterpolationsInterface(16383));
            Ask(*raw_);
            break;
        case Contributor::AntiMoire:
            moire_.reset(CreateZaleqAntiMoireInterface(16383));
            Ask(*moire_);
            break;
        case Contributor::Farbmanagement: AskOnce(CreateZaleqFarbmanagementInterface(16383)); break;
        case Contributor::Farbtransformation: AskOnce(CreateZaleqFarbtransformationsInterface(16383)); break;
        case Contributor::IccProfile: AskOnce(CreateICCProfileFarbtransformationsInterface(16383)); break;
        case Contributor::Farbraum: AskOnce(CreateZaleqFarbraumtransformationsInterface(16383)); break;
        case Contributor::PiezoScan: AskOnce(CreateZaleqPiezoScanKalibrierungsInterface(nullptr)); break;
        case Contributor::Awb: AskOnce(CreateZaleqAWBInterface()); break;
        case Contributor::Ccap:
            ccap_ = std::make_unique<CCAP_Interface>(raw_.get());
            Ask(*ccap_);
            break;
        case Contributor::Ccama:
            ccama_ = std::make_unique<CCAMA_Interface>(moire_.get());
            Ask(*ccama_);
            break;
        case Contributor::Ccsf:
            ccsf_ = std::make_unique<CCSF_Interface>();
            Ask(*ccsf_);
            break;
        case Contributor::Ccsc:
            ccsc_ = std::make_unique<CCSC_Interface>(raw_.get());
            Ask(*ccsc_);
            break;
        case Contributor::Entwicklung: AskOnce(CreateBildEntwicklungInterface(16383)); break;
        case Contributor::SiemensStern: AskOnceByPointers(CreateSiemensSternAnalyseInterface(16383)); break;
        case Contributor::Algorithmen: AskOnceByPointers(CreateBildAlgorithmenInterface(16383)); break;
        case Contributor::VektorMatrix: AskOnce(CreateVektorMatrixAlgorithmenInterface(16383)); break;
        case Contributor::DualOutput: {
            const std::unique_ptr<DualOutputCalibrationInterface> facade(
                CreateDualOutputCalibrationInterface(nullptr, 16383, 4000));
            int version[4] = {};
            facade->GetVersion(version[0], version[1], version[2], version[3]);
            Sum(version[0], version[1], version[2]);
            break;
        }
        }
    }

    void Write(int& sum1, int& sum2, int& sum3) const
    {
        sum1 = sums_[0];
        sum2 = sums_[1];
        sum3 = sums_[2];
    }

private:
    template <typename Facade>
    void Ask(Facade& facade)
    {
        int version[3] = {};
        facade.GetVersion(version[0], version[1], version[2]);
        Sum(version[0], version[1], version[2]);
    }

    template <typename Facade>
    void AskOnce(Facade* made)
    {
        const std::unique_ptr<Facade> facade(made);
        Ask(*facade);
    }

    // The facades whose version query writes through pointers.
    template <typename Facade>
    void AskOnceByPointers(Facade* made)
    {
        const std::unique_ptr<Facade> facade(made);
        int version[3] = {};
        facade->GetVersion(&version[0], &version[1], &version[2]);
        Sum(version[0], version[1], version[2]);
    }

    void Sum(int a, int b, int c)
    {
        sums_[0] += a;
        sums_[1] += b;
        sums_[2] += c;
    }

    std::unique_ptr<ZaleqInterpolationsInterface> raw_;
    std::unique_ptr<ZaleqAntiMoireInterface> moire_;
    std::unique_ptr<CCAP_Interface> ccap_;
    std::unique_ptr<CCAMA_Interface> ccama_;
    std::unique_ptr<CCSF_Interface> ccsf_;
    std::unique_ptr<CCSC_Interface> ccsc_;
    int sums_[3] = {};
};

void Sums(std::initializer_list<Contributor> contributors, int& sum1, int& sum2, int& sum3)
{
    Query query;
    for (const Contributor contributor : contributors)
        query.Add(contributor);
    query.Write(sum1, sum2, sum3);
}

}  // namespace

int GetZaleqInterpolationLibVersion(int& a, int& b, int& c, int& d, int& sum1, int& sum2, int& sum3)
{
    a = 4;
    b = 1;
    c = 85;
    d = 8;
    using enum Contributor;
    Sums({Raw, AntiMoire, Farbmanagement, Farbtransformation, IccProfile, Farbraum, PiezoScan, Awb, Ccap, Ccama, Ccsf,
          Ccsc, Entwicklung, SiemensStern},
         sum1, sum2, sum3);
    return 0;
}

int GetZaleqInterpolationLibVersion(int& a, int& b, int& c, int& d, int& e, int& sum1, int& sum2, int& sum3)
{
    a = 4;
    b = 1;
    c = 85;
    d = 1;
    e = 8;
    using enum Contributor;
    Sums({Raw, AntiMoire, Farbmanagement, PiezoScan, Awb, Ccap, Ccama, Ccsf, Ccsc, Algorithmen, VektorMatrix, DualOutput,
          Entwicklung},
         sum1, sum2, sum3);
    return 0;
}
