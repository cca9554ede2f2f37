#pragma once
// Every German message of the library, in UTF-8, as the client reads it after the code part.
// Texts with % are printf formats.

namespace Kandolib::msg {

// Pictures
inline constexpr char kMemInvalidInstance[] = "VBasePic::InitMemInstance: Ungültige VBasePic-Instanz!";
inline constexpr char kMemPlaneCount[] = "VBasePic::InitMemInstance: Ungültige Anzahl von Bildebenen!";
inline constexpr char kMemTooLarge[] =
    "VBasePic::InitMemInstance: Bildgröße ist ungültig oder übersteigt 2 GB (width %d, height %d, planes %d)!";
inline constexpr char kRefInvalidInstance[] = "VBasePic::InitRefInstance: Ungültige VBasePic-Instanz!";
inline constexpr char kRefPlaneCount[] = "VBasePic::InitRefInstance: Ungültige Anzahl von Bildebenen!";
inline constexpr char kRefTooLarge[] =
    "VBasePic::InitRefInstance: Bildgröße ist ungültig oder übersteigt 2 GB (width %d, height %d, planes %d)!";
inline constexpr char kCopySourceIsTarget[] = "VBasePic::InitMemInstance: Quellbild ist Zielbild!";
inline constexpr char kCopyTypeMismatch[] = "VBasePic::InitMemInstance: Quellbildtyp stimmt nicht mit Zielbild überein!";
inline constexpr char kCopyBadRegion[] = "VBasePic::InitMemInstance: Kopie von ungültigem Bildbereich!";
inline constexpr char kRefTargetNull[] = "VBasePic::CreateRefInstance: Zeiger auf Zielbild ist NULL!";
inline constexpr char kRefBadRegion[] = "VBasePic::CreateRefInstance: Kopie von ungültigem Bildbereich!";
inline constexpr char kRefNoInstance[] = "VBasePic::CreateRefInstance: Instanz des Zielbildes konnte nicht erzeugt werden!";

// Focus stack
inline constexpr char kRedefineImageSize[] =
    "CDeptaris::SetImageParam: Allgemeine Bildparameter duerfen nur bei leerem Bildstapel gesetzt werden!";
inline constexpr char kWidthZero[] = "CDeptaris::SetImageParam: Parameter 'width' muss größer als 0 sein!";
inline constexpr char kHeightZero[] = "CDeptaris::SetImageParam: Parameter 'height' muss größer als 0 sein!";
inline constexpr char kPlanesZero[] = "CDeptaris::SetImageParam: Parameter 'planes' muss größer als 0 sein!";
inline constexpr char kImageTypeUnsupported[] =
    "CDeptaris::SetImageSize: Gewählter Datentyp wird nicht unterstützt (Parameter 'datatype')!";
inline constexpr char kImageTooLarge[] =
    "CDeptaris::SetImageParam: Bildgröße (width %u, height %u, planes %u) übersteigt die größte Arbeitsbildgröße von 2 GB!";
inline constexpr char kFilterSizeZero[] = "CDeptaris::SetDepthSharpPicParam: Parameter 'FILTER_SIZE' muss mindestens 1 sein!";
inline constexpr char kWeightGainSmall[] = "CDeptaris::SetDepthSharpPicParam: Parameter 'WEIGHTGAIN' muss größer als 0 sein!";
inline constexpr char kLevelNegative[] = "CDeptaris::SetAlignmentParam: Parameter 'Level' darf nicht negativ sein!";
inline constexpr char kQualityNegative[] = "CDeptaris::SetAlignmentParam: Parameter 'ALIGNMENTQUAL' darf nicht negativ sein!";
inline constexpr char kImageSizeUndefined[] =
    "CDeptaris::AddImage: Die Bildparameter wurden noch nicht korrekt mit dpSetImageSize gesetzt!";
inline constexpr char kImageNull[] = "CDeptaris::AddImage: Parameter 'pImageIn' ist NULL!";
inline constexpr char kImageTypeInvalid[] = "CDeptaris::AddImage: Ungültiger Bilddatentyp!";
inline constexpr char kStackEmpty[] = "CDeptaris::DelLastImage: Bildstapel ist bereits leer!";
inline constexpr char kDxNull[] = "CDeptaris::GetAlignment: Nullpointer 'pdx' übergeben!";
inline constexpr char kDyNull[] = "CDeptaris::GetAlignment: Nullpointer 'pdy' übergeben!";
inline constexpr char kQualityNull[] = "CDeptaris::GetAlignment: Nullpointer 'pQuality' übergeben!";
inline constexpr char kIndexOutside[] =
    "CDeptaris::GetAlignment: Übergebener Bildindex (%d) ist außerhalb der Bildstapelgröße (%d)!";
inline constexpr char kConvertSourceNull[] = "CDeptaris::ConvertPicToFloat: NULL-Zeiger auf 'pSrcPic'!";
inline constexpr char kConvertTargetNull[] = "CDeptaris::ConvertPicToFloat: NULL-Zeiger auf 'pDestPic'!";
inline constexpr char kConvertTypeUnsupported[] = "CDeptaris::ConvertPicToFloat: 'pSrcPic' mit nicht unterstütztem Pixeldatentyp!";
inline constexpr char kConvertCastFailed[] = "CDeptaris::ConvertPicToFloat: Fehler bei der Typumwandlung für 'pSrcPic'!";
inline constexpr char kConvertTargetNotFloat[] = "CDeptaris::ConvertPicToFloat: 'pDestPic' ist kein Gleitkommabild!";
inline constexpr char kMinMaxSourceNull[] = "CDeptaris::GetMinMax: NULL-Zeiger auf 'pSrcPic'!";
inline constexpr char kMinMaxBadSize[] = "CDeptaris::GetMinMax: Ungültige Bildgröße für 'pSrcPic'!";
inline constexpr char kMinMaxNotFloat[] = "CDeptaris::GetMinMax: 'pSrcPic' ist kein Gleitkommabild!";

} // namespace Kandolib::msg
