# Checks the dynamic symbol table of libgravimund.so: every name of MUST_EXPORT is defined
# there, no name of MUST_HIDE is (internal code, and template statics of the standard library).
set(MUST_EXPORT
  "CI2Matrix::Create(int, int)"
  "C3I2Matrizen::UpdateBuffers(int, int)"
  "CF4Matrix::Create(int, int)"
  "CBereich_Offset::Init2(int, int, int, int, int)"
  "CPunkt::Init(int, int)"
  "AblaufUeberwachung::UpdatePixelCounter(int)"
  "CTimeTable::AddEintrag(int, char const*)"
  "typeinfo for CI2Matrix"
  "GammaLutTransformation(double, int, CI2Matrix*, CI2Matrix*, CI2Matrix*)"
  "DaempfungsLut000::Berechne(int)"
  "KehrwertTabelle()"
  "LutInvers(int, unsigned short const*, unsigned short const*, unsigned short*)"
  "CreateBildAlgorithmenInterface(int)"
  "GetBildAlgorithmenVersion(int&, int&, int&, int&, int&, int&, int&)"
  "typeinfo for BildAlgorithmenInterface"
  "SchnelleBildCopy(CI2Matrix const*, CI2Matrix*)"
  "BVA_RandSpiegelung(CBereich const*, CI2Matrix*, int)"
  "FarbTransformationInt_3x3mOmGLut(int, FarbClipLevels, double const*, int, int, unsigned short*, unsigned short*, unsigned short*, unsigned short const*)"
  "FarbTransformationEinfach_3x3(int, double const*, int, int, unsigned short*, unsigned short*, unsigned short*)"
  "typeinfo for CIE_Lab"
  "CIE_XYZVektor::GetElement(int)"
  "RGBErweiterung006::UpdateVektor(double, double, double, double*)"
  "RGBErweiterungVektor::AddRGBErweiterung(int, double const*)"
  "RGBrgbErweiterung000::ComputeXYZ(double, double, double, DMatrix const*, double&, double&, double&)"
  "InitXYZSpektrum(FarbTripelVektor*, int&, int&, int&)"
  "Farb_Ton1(CI2Matrix*, CI2Matrix*, CI2Matrix*, int)"
  "Farbe_Trf2(FarbTransformation000*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int)"
  "typeinfo for KastenFilter000"
  "typeinfo for KastenFilter002"
  "typeinfo for KastenFilterBM000"
  "typeinfo for TKastenFilter001<unsigned short>"
  "typeinfo for ZeilenFilter005"
  "typeinfo for CKrmGltFilter008"
  "typeinfo for SchachbrettFilter004"
  "typeinfo for SpaltenZeilenHistogramm"
  "typeinfo for ZQAWBProcessing000"
  "CreateZaleqLabTransformationsInterface()"
  "CreateZaleqAWBInterface()"
  "SchnelleGaussMittelung(int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleGaussMittelungBM(int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleGaussMittelungBMSpalte(int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleKastenMittelung(int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleKastenMittelungBM(int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleKastenMittelungBMSpalte(int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleGaussMittelung(int, CI2Matrix const*, CI2Matrix const*, CI2Matrix const*, CI2Matrix*, CI2Matrix*, CI2Matrix*)"
  "BildTiefpass(int, int, CI2Matrix const*, CI2Matrix*)"
  "typeinfo for SchnelleFilterBMmitAbbruch"
  "typeinfo for GaussFilter000"
  "typeinfo for GaussZeilenFilter000"
  "BildSummeShift(int, CI2Matrix const*, CI2Matrix*)"
  "BildDifferenzAbsolut(CI2Matrix const*, CI2Matrix*)"
  "BildProdukt(int, CI2Matrix const*, CI2Matrix*)"
  "BildMittelwert(CI2Matrix const*, double&)"
  "Segmentierung0(int, int, int, int, int, CI2Matrix*)"
  "BVA_XORMatrix(CBereich const*, CI2Matrix const*, CPunkt const*, CI2Matrix*, int)"
  "SchnelleErosion(int, int, int, CI2Matrix const*, CI2Matrix*)"
  "SchnelleDilatation(int, int, int, CI2Matrix const*, CI2Matrix const*, CI2Matrix const*, CI2Matrix*, CI2Matrix*, CI2Matrix*)"
  "FarbDifferenzen(CBereich const*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int)"
  "FarbAbweichungsBetraege(CBereich const*, CI2Matrix*, CI2Matrix*, CI2Matrix*, int)"
  "HFCreate000::Create(CBereich_Offset*, CI2Matrix*, CI2Matrix*, int)"
  "typeinfo for HFCreate003"
  "typeinfo for HFCreate007"
  "typeinfo for HFFarbinterpolation001"
  "typeinfo for HFFarbinterpolation007"
  "typeinfo for HFFarbinterpolationA003"
  "typeinfo for HFFarbinterpolationB008"
  "TRGGBBitmap::GetMaximum()"
  "TRGGBBitmapDestitchHV::Destitch()"
  "CKameraVerzeichnungskorrektur000::InitKorrektur()"
  "typeinfo for RGBDynamikanpassung001"
  "typeinfo for CToneMapping"
  "typeinfo for CNoisefilterSUSAN1"
  "CNoisefilterZALEQ::WorkBM(CBereich_Offset*, CI2Matrix*, CI2Matrix*)"
  "typeinfo for ADProcessing001"
  "TImage::Double2Short(unsigned short)"
  "ADDenoiseStep_8NRBOptStepLUT(TImage*, TImage*, double, std::vector<int, std::allocator<int> >*, unsigned int)"
  "InitADLUT(std::vector<int, std::allocator<int> >*, double, double, TNBTyp, int, double)"
  "typeinfo for CBlemishPixel2"
  "CBlemishPixel1::AddClusterDefektVektor(ClusterDefektVektor const*)"
  "ClusterDefektmS::Vereinigung(ClusterDefektmS const&)"
  "ClusterDefektVektormS::AddClusterDefekt(ClusterDefektmS const&)"
  "PunktDefektVektormS::Sum(PunktDefektVektormS&)"
  "gravimund::RunVektormS<SpaltenDefektmS, SpaltenDefekt>::Sum(gravimund::RunVektormS<SpaltenDefektmS, SpaltenDefekt>&, int)")
set(MUST_HIDE
  "gravimund::MallocBlock(int, int, unsigned long)"
  "KurvenLutKubisch2(int, int, float, float, int, unsigned short*)"
  "gravimund::colour::ChooseTon1"
  "RandBereiche000::"
  "gravimund::colourkernel::"
  "BildAlgorithmenInterface1::"
  "RekursiverTiefpass::"
  "gravimund::box::"
  "gravimund::hfinterp::ThreePassSteps::"
  "gravimund::hfinterp::ShiftTable"
  "gravimund::mean::"
  "gravimund::highframe::"
  "gravimund::susan::")

execute_process(COMMAND nm -D --defined-only -C "${LIBRARY}"
  OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(name IN LISTS MUST_EXPORT)
  string(FIND "${symbols}" " ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not exported: ${name}")
  endif()
endforeach()
foreach(name IN LISTS MUST_HIDE)
  string(FIND "${symbols}" "${name}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "exported although internal: ${name}")
  endif()
endforeach()
