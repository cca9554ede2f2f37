/*
 * Holds the wording that goes into a stack's error message. A text without conversions can go
 * straight to CErrorMsg::Set or ReportFailure; one with conversions must first pass through
 * FormatText with its values. Set appends the text without formatting it, so a conversion left
 * unfilled would reach the client as written. An umlaut takes two bytes in UTF-8, so the size
 * dpGetErrorMsgSize reports can exceed the number of letters.
 */
#pragma once
// Every German message of the library, in UTF-8, as the client reads it after the code part.
// Texts with % are printf formats.

namespace Kandolib::msg {

// Pictures
inline constexpr char kMemInvalidInstance[] = "VBasePic::InitMemInstance: Ungültige VBasePic-Instanz!";
// The class and method names in front are literal text: renaming code leaves them as they are, and
// editing them here changes what clients read.
inline constexpr char kMemPlaneCount[] = "VBasePic::InitMemInstance: Ungültige Anzahl von Bildebenen!";
// Takes three signed ints in the order width, height, planes. FormatText is variadic, so the
// arguments must match the conversions in number, order and type; a 64-bit value needs a cast
// first.
inline constexpr char kMemTooLarge[] =
    "VBasePic::InitMemInstance: Bildgröße ist ungültig oder übersteigt 2 GB (width %d, height %d, planes %d)!";
inline constexpr char kRefInvalidInstance[] = "VBasePic::InitRefInstance: Ungültige VBasePic-Instanz!";
inline constexpr char kRefPlaneCount[] = "VBasePic::InitRefInstance: Ungültige Anzahl von Bildebenen!";
// Takes the same values in the same order as kMemTooLarge; only the method name differs.
inline constexpr char kRefTooLarge[] =
    "VBasePic::InitRefInstance: Bildgröße ist ungültig oder übersteigt 2 GB (width %d, height %d, planes %d)!";
// Says that source and target are the same picture. The kCopy texts share their prefix with the
// kMem texts, so only the words after the colon tell them apart.
inline constexpr char kCopySourceIsTarget[] = "VBasePic::InitMemInstance: Quellbild ist Zielbild!";
inline constexpr char kCopyTypeMismatch[] = "VBasePic::InitMemInstance: Quellbildtyp stimmt nicht mit Zielbild überein!";
inline constexpr char kCopyBadRegion[] = "VBasePic::InitMemInstance: Kopie von ungültigem Bildbereich!";
inline constexpr char kRefTargetNull[] = "VBasePic::CreateRefInstance: Zeiger auf Zielbild ist NULL!";
// The words after the colon are those of kCopyBadRegion, so here the prefix alone tells the two
// failures apart.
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
// Uses unsigned conversions, unlike the picture texts above: the sizes arrive from the interface
// as uint32_t, and a value above 2147483647 must not be printed as negative.
inline constexpr char kImageTooLarge[] =
    "CDeptaris::SetImageParam: Bildgröße (width %u, height %u, planes %u) übersteigt die größte Arbeitsbildgröße von 2 GB!";
// SetParameter calls the method named here for ids 2 and 3, the filter size and the weight gain,
// and returns its code unchanged.
inline constexpr char kFilterSizeZero[] = "CDeptaris::SetDepthSharpPicParam: Parameter 'FILTER_SIZE' muss mindestens 1 sein!";
inline constexpr char kWeightGainSmall[] = "CDeptaris::SetDepthSharpPicParam: Parameter 'WEIGHTGAIN' muss größer als 0 sein!";
inline constexpr char kLevelNegative[] = "CDeptaris::SetAlignmentParam: Parameter 'Level' darf nicht negativ sein!";
// The wording rules out negative values only, so 0 is allowed, whereas WEIGHTGAIN above must be
// greater than 0.
inline constexpr char kQualityNegative[] = "CDeptaris::SetAlignmentParam: Parameter 'ALIGNMENTQUAL' darf nicht negativ sein!";
// Tells the client to call dpSetImageSize, the export, since the class method behind it is out of
// a client's reach.
inline constexpr char kImageSizeUndefined[] =
    "CDeptaris::AddImage: Die Bildparameter wurden noch nicht korrekt mit dpSetImageSize gesetzt!";
inline constexpr char kImageNull[] = "CDeptaris::AddImage: Parameter 'pImageIn' ist NULL!";
inline constexpr char kImageTypeInvalid[] = "CDeptaris::AddImage: Ungültiger Bilddatentyp!";
inline constexpr char kStackEmpty[] = "CDeptaris::DelLastImage: Bildstapel ist bereits leer!";
// Each output pointer has its own text, so the client learns which of the three was null.
inline constexpr char kDxNull[] = "CDeptaris::GetAlignment: Nullpointer 'pdx' übergeben!";
inline constexpr char kDyNull[] = "CDeptaris::GetAlignment: Nullpointer 'pdy' übergeben!";
inline constexpr char kQualityNull[] = "CDeptaris::GetAlignment: Nullpointer 'pQuality' übergeben!";
// Takes the requested index first, then the size of the stack, both as signed int.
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


// Pattern measurement
inline constexpr char kReferenceNull[] = "NULL- Zeiger für Referenz- bzw. skaliertes Referenzbild übergeben!";
// CreateTemplate reports this when the reference and its scaled picture differ in type, before it
// asks whether the type is served at all; an unserved type gets kTemplateType.
inline constexpr char kReferenceTypes[] = "Unerwarteter Datentyp für Referenzbild!";
inline constexpr char kTemplateType[] = "Unerwarteter Datentyp für 'PatternMeasBaseTemplate'!";
// Means a failed allocation, because CreateTemplate has already turned away the types without a
// template.
inline constexpr char kTemplateInstance[] = "Es konnte keine Instanz von 'CPatternMeasTemplate' erzeugt werden!";
// Execute reports this as long as no template exists. A later CreateTemplate with an unserved type
// drops the old template and so brings the message back.
inline constexpr char kNotInitialised[] = "CPatternMeas::Execute: Der Alignmentalgorithmus wurde noch nicht initialisiert!";
inline constexpr char kSourceNull[] = "CPatternMeas::Execute: NULL- Zeiger für Quell- bzw. skaliertes Quellbild übergeben!";
inline constexpr char kKorrTypes[] =
    "CPatternMeas::CPatternMeasTemplate::PicKorrRaster: Bilddatentypen stimmen nicht mit Template überein!";
inline constexpr char kRefPicNull[] = "CPatternMeas::CPatternMeasTemplate::PicRef: NULL Zeiger auf Referenzbild übergeben!";
inline constexpr char kSourceArrayNull[] =
    "CPatternMeas::CPatternMeasTemplate::PicRef: NULL Zeiger auf Array mit Quellbildern übergeben!";
inline constexpr char kScaledRefNull[] =
    "CPatternMeas::CPatternMeasTemplate::PicRef: NULL Zeiger auf skaliertes Referenzbild übergeben!";
inline constexpr char kSourcePicNull[] = "CPatternMeas::CPatternMeasTemplate::PicRef: NULL Zeiger auf Quellbild übergeben!";
inline constexpr char kScaledSourceNull[] =
    "CPatternMeas::CPatternMeasTemplate::PicRef: NULL Zeiger auf skaliertes Quellbild übergeben!";
inline constexpr char kSearchTypes[] = "CPatternMeas::CPatternMeasTemplate::PicRef: Bilddatentypen stimmen nicht mit Template überein!";
// The phase is a C string, here and in kEmptyList; a std::string must be passed through c_str().
inline constexpr char kNegativeVariance[] = "CPatternMeas::CPatternMeasTemplate::PicRef: Varianz der Differenzen < 0 (Phase %s)!";
inline constexpr char kEmptyList[] = "CPatternMeas::CPatternMeasTemplate::PicRef: Liste der Kandidaten ist leer (Phase %s)!";
// Takes two doubles, the required minimum first and the value reached second. The %g conversion
// shows six significant digits, so 0.12345678 appears as 0.123457.
inline constexpr char kQualityTooLow[] =
    "CPatternMeas::CPatternMeasTemplate::PicRef: Der vorgegebene Mindestgütewert von %g wurde mit %g unterschritten!";

// Sharp image
inline constexpr char kAborted[] = "Abbruch durch den Benutzer!";
inline constexpr char kNoImages[] = "CDeptaris::GetSharpImage: Noch keine Bilder im Bildstapel vorhanden!";
// Takes six ints: left, top, width and height of the rectangle, then width and height of the
// picture. The compiler joins the two literals directly, so the space at the end of the first one
// is needed.
inline constexpr char kRectangleOutside[] =
    "CDeptaris::GetSharpImage: Bildausschnitt (left %d, top %d, width %d, height %d) liegt außerhalb des "
    "Originalbildes (width %d, height %d)!";
// The bytes provided come first, the bytes needed second.
inline constexpr char kBufferTooSmall[] =
    "CDeptaris::GetSharpImage: Nicht genügend Speicher (%d Bytes) bereitgestellt! %d Bytes werden benötigt.";
inline constexpr char kSharpTypeInvalid[] = "CDeptaris::GetSharpImage: Ungültiger Datentyp!";
inline constexpr char kAlignFilterFailed[] = "CDeptaris::GetSharpImage: Fehler bei Ausführung des Boxfilters (Fehlercode %d)!";
// Takes two ints, the image and the one it was compared with, then the quality as a double. The
// line break at the end stays in the stored message and counts towards its size.
inline constexpr char kAlignmentFailed[] =
    "CDeptaris::GetSharpImage: Bestimmung des Bildversatzes für Bild index=%d bezüglich Bild %d fehlgeschlagen (Güte=%g)\n";
inline constexpr char kScatterFailed[] = "CDeptaris::GetSharpImage: Fehler bei Berechnung des Streuungsbildes (Fehlercode %d)!";
// Takes four ints, x and y of the source picture before x and y of the confidence table.
inline constexpr char kScatterSize[] =
    "CDeptaris::GetSharpImage: Bildgrößen des Quellbildes (x=%d, y=%d) und der Konfidenztabelle (x=%d, y=%d) stimmen "
    "nicht überein!";
inline constexpr char kCellAccess[] = "CDeptaris::GetSharpImage: Konnte nicht auf Eintrag in Konfidenztabelle zugreifen!";
inline constexpr char kImageAccess[] = "Zugriff auf Bild im Bildstapel fehlgeschlagen!";
inline constexpr char kWrongPixelType[] = "CDeptaris::GetSharpImage: Falscher Pixeldatentyp im Zielbild!";
inline constexpr char kTargetTypeUnsupported[] = "CDeptaris::GetSharpImage: Zielbild ist vom nicht unterstützten Pixeldatentyp!";
inline constexpr char kTargetCast[] = "CDeptaris::GetSharpImage: Fehler bei der Typumwandlung für das Ergebnistiefenschärfebild!";
inline constexpr char kFirstCast[] = "CDeptaris::GetSharpImage: Fehler bei der Typumwandlung maximales Tiefenschärfebild!";
inline constexpr char kSecondCast[] = "CDeptaris::GetSharpImage: Fehler bei der Typumwandlung submaximales Tiefenschärfebild!";

// Interface
inline constexpr char kSetParId[] = "dpSetValue: Unerwartete 'parID' übergeben.";
// Writing accepts unsigned values of one, two or four bytes, so the text asks for a kind of type;
// kGetUnsignedType names dtUINT32 because reading accepts nothing else.
inline constexpr char kSetUnsignedType[] =
    "dpSetValue: Unzulässiger Wert für Parameter 'datatype'! Datentyp muss vorzeichenlos und ganzahlig sein.";
inline constexpr char kSetFloatType[] = "dpSetValue: Unzulässiger Wert für Parameter 'datatype'! Fließkomma-Datentyp erwartet.";
inline constexpr char kSetBoolType[] = "dpSetValue: Unzulässiger Wert für Parameter 'datatype'! dtBOOL-Datentyp erwartet.";
// The text speaks of an impossible cast, but SetParameter uses it for a null value pointer, once
// the type code has been accepted.
inline constexpr char kSetNull[] = "dpSetValue: Parameter 'value' lässt sich nicht in angegebenen Datentyp 'datatype' casten!";
inline constexpr char kGetParId[] = "dpGetValue: Unerwartete 'parID' übergeben.";
inline constexpr char kGetUnsignedType[] = "dpGetValue: Unzulässiger Wert für Parameter 'datatype'! dtUINT32 erwartet.";
inline constexpr char kGetDoubleType[] = "dpGetValue: Unzulässiger Wert für Parameter 'datatype'! dtDOUBLE erwartet.";
inline constexpr char kGetBoolType[] = "dpGetValue: Unzulässiger Wert für Parameter 'datatype'! dtBOOL-Datentyp erwartet.";
inline constexpr char kGetNull[] = "dpGetValue: Parameter 'value' lässt sich nicht in angegebenen Datentyp 'datatype' casten!";
// OnStack fills in the name of the export that was called; the other texts of this group carry
// theirs as fixed text.
inline constexpr char kOutOfMemory[] = "%s: Nicht genügend Arbeitsspeicher!";
// Stands for every exception other than std::bad_alloc. The exception's own text is not recorded,
// so the export's name is the only clue.
inline constexpr char kUnexpectedFailure[] = "%s: Unerwarteter interner Fehler!";

} // namespace Kandolib::msg
