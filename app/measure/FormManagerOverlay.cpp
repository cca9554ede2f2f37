// The overlay side file: writing and reading the forms, their drawing order and the
// configuration.
#include "app/measure/CLocaleFormat.h"
#include "app/measure/Calibration.h"
#include "app/measure/Form.h"
#include "app/measure/FormKinds.h"
#include "app/measure/FormManager.h"
#include "app/measure/FormManagerGuiIF.h"
#include "app/measure/OverlayXmlFilter.h"
#include "app/util/FileChecks.h"
#include "app/util/StringLookup.h"
#include "app/util/UserPrompt.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlWriteFile.h"

#include <cstdio>
#include <exception>

namespace {

constexpr int kUnknownString = 981;

// A user's text inside an XML comment: no "--", and no '-' at its end, so nothing can close
// the comment early.
std::string CommentSafe(const std::string& text)
{
    // The test looks at the text written so far, not at the input, so the hyphens of a run are all
    // parted: "a---" first becomes "a- - -", and the check after the loop then adds the closing
    // space.
    std::string safe;
    for (const char c : text) {
        if (c == '-' && !safe.empty() && safe.back() == '-')
            safe += ' ';
        safe += c;
    }
    if (!safe.empty() && safe.back() == '-')
        safe += ' ';
    return safe;
}

// The format with its "%s" filled in order ("%%" gives '%'); other conversions stay.
std::string FillTexts(const std::string& format, const std::string (&texts)[3])
{
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
            // Once the three texts are used up, a further "%s" adds nothing but is still skipped.
            // Inserted texts are not scanned again, so a '%' inside a unit or calibration name
            // comes out unchanged.
            if (next < 3)
                out += texts[next++];
            ++i;
        } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

} // namespace

bool FormManager::WriteHeader(XmlWriteFile& file)
{
    // Having no header format counts as success, so it does not make the save incomplete.
    if (!headerFormat_)
        return true;
    try {
        const std::string texts[3] = {
            CommentSafe(unit_ ? FormatC("1 %s = %G mm", unit_->name.c_str(), static_cast<double>(unit_->lengthInMm))
                              : UnitName(nullptr)),
            CommentSafe(CalibrationName(calibration_)),
            CommentSafe(calibration_ ? FormatC("%G mm", static_cast<double>(calibration_->ImageWidthInMm()))
                                     : LoadAppString(kUnknownString)),
        };
        if (file.WriteUTF8String(FillTexts(*headerFormat_, texts)) >= 0)
            return true;
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
    }
    // A failed write and a caught exception both end here. The position returns to the start of
    // the file, so later output goes over what the header left; SaveOverlay carries on but answers
    // false in the end.
    file.Seek(0);
    return false;
}

// True when every shown form was written.
bool FormManager::WriteForms(XmlWriteFile& file)
{
    // A form that fails makes the answer false, yet the forms after it are still written. If a tag
    // of the block itself fails, the position returns to this point and the next block is written
    // from here.
    const long start = file.GetPosition();
    bool complete = file.WriteStartTag(1, "forms");
    if (complete) {
        for (const auto& form : forms_)
            if (IsDrawn(*form) && !form->WriteXml(file, 2))
                complete = false;
        if (file.WriteEndTag(1, "forms"))
            return complete;
    }
    file.Seek(start);
    return false;
}

bool FormManager::SaveOverlay(const std::string& path)
{
    XmlWriteFile file;
    if (!file.OpenXml(path))
        return false;
    bool complete = WriteHeader(file);
    if (!file.WriteStartTag(0, "overlay")) {
        file.Close();
        std::remove(path.c_str());
        return false;
    }
    // The call stands before the && so that the forms are written even when the header has failed.
    complete = WriteForms(file) && complete;

    // The ids in drawing order, each followed by a space: forms 2, 1 and 3 give "2 1 3 ".
    // ReadForms turns these numbers back into positions in its list of created forms.
    std::string order;
    for (Form* form : drawingOrder_)
        order += FormatC("%d ", form->GetId());
    long start = file.GetPosition();
    if (!file.WriteNode(1, "drawing_order", order.c_str(), 1)) {
        file.Seek(start);
        complete = false;
    }
    start = file.GetPosition();
    // Without a page the block holds no settings but is still written. The conditions run from
    // left to right and stop at the first failure, after which writing resumes from the position
    // before the block.
    if (!file.WriteStartTag(1, "config") || (page_ && !page_->WriteConfig(file, 2, 1)) || !file.WriteEndTag(1, "config")) {
        file.Seek(start);
        complete = false;
    }
    // A file whose root element is not ended, or that does not close properly, is removed. A form
    // or inner block that failed leaves the file in place and affects the answer further down.
    if (!file.WriteEndTag(0, "overlay") || !file.Close()) {
        file.Close();
        std::remove(path.c_str());
        return false;
    }
    // A form or block left out means the file lacks part of the user's overlay: it stays
    // modified, so the loss is not hidden.
    if (!complete)
        return false;
    ClearModified();
    return true;
}

bool FormManager::LoadOverlay(const std::string& path, const std::string& schemaPath)
{
    if (!FileExists(path))
        return false;
    XmlDocument doc;
    OverlayXmlFilter filter;
    doc.SetFilter(&filter);
    if (doc.Parse(path, schemaPath) != XmlDocument::kOk)
        return false;
    // Neither the page nor the forms have been changed before the root name is checked, so a false
    // answer leaves both as they were.
    const XmlNode root = doc.Root();
    if (root.GetSafeNodeName() != "overlay")
        return false;
    // The children are expected in the order forms, drawing_order, config, and either of the first
    // two may be absent. The configuration is applied before the forms are created, although it
    // follows them in the file.
    XmlNode node = root.GetFirstChild();
    if (node.GetSafeNodeName() == "forms")
        node = node.GetNextSibling();
    if (node.GetSafeNodeName() == "drawing_order")
        node = node.GetNextSibling();
    if (page_) {
        if (node.GetSafeNodeName() == "config")
            page_->LoadConfig(node, 1);
        else
            page_->LoadDefaultConfig(1);
    }
    if (root.GetFirstChild().GetSafeNodeName() == "forms")
        ReadForms(root.GetFirstChild());
    ClearModified();
    return true;
}

void FormManager::ReadForms(const XmlNode& forms)
{
    const auto isForm = [](const XmlNode& node) {
        return node.GetSafeNodeName() == "form" && node.GetSafeNodeAttrName() == "type";
    };
    std::size_t count = 0;
    for (XmlNode child = forms.GetFirstChild(); child; child = child.GetNextSibling())
        count += isForm(child) ? 1 : 0;
    // Holds the created forms in file order, with the ruler in front if there is one. The numbers
    // in the drawing order are looked up in this list.
    std::vector<Form*> slotted;
    slotted.reserve(count);
    XmlNode child = forms.GetFirstChild();
    // A ruler is accepted as the first child; the loop below gives later ones no kind and so skips
    // them. It takes no number from the counter, so the other forms start at 1 with or without it.
    if (isForm(child) && child.GetSafeNodeAttrValue() == "ruler") {
        const FormKind* ruler = FormKindForType("ruler");
        if (std::unique_ptr<Form> bar = ruler ? ruler->createFromXml(child, *this) : nullptr) {
            slotted.push_back(bar.get());
            forms_.insert(forms_.begin(), std::move(bar));
            flags_ |= kScaleExists;
        }
        child = child.GetNextSibling();
    }
    int id = 0;
    for (; child; child = child.GetNextSibling()) {
        const FormKind* kind = isForm(child) && child.GetSafeNodeAttrValue() != "ruler"
                                   ? FormKindForType(child.GetSafeNodeAttrValue())
                                   : nullptr;
        std::unique_ptr<Form> form;
        try {
            form = kind ? kind->createFromXml(child, *this) : nullptr;
        } catch (const std::exception&) {
            form = nullptr;
        }
        // An element of unknown type, or one whose creation throws or yields nothing, is passed
        // over without using up an id, so the new ids stay consecutive.
        if (!form)
            continue;
        Form* added = form.get();
        forms_.push_back(std::move(form));
        added->SetId(++id);
        AddRow(*added);
        flags_ |= added->Category() == Form::kShape ? kShapesExist : kAnnotationsExist;
        slotted.push_back(added);
    }

    const XmlNode order = forms.GetNextSibling();
    if (order.GetSafeNodeName() == "drawing_order") {
        NumberScanner scanner(order.GetSafeNodeValue());
        int number = 0;
        while (scanner.Int(number)) {
            // With a scale bar, slot 0 belongs to the bar and number 3 means slot 3. Without one,
            // the form with id 1 sits in slot 0, so number 3 means slot 2.
            const long slot = HasScaleBar() ? number : static_cast<long>(number) - 1;
            if (slot >= 0 && slot < static_cast<long>(slotted.size()) && slotted[static_cast<std::size_t>(slot)]) {
                drawingOrder_.push_back(slotted[static_cast<std::size_t>(slot)]);
                // Emptying the slot keeps a repeated number from listing the same form twice, and
                // shows the loop below which forms are still to be placed.
                slotted[static_cast<std::size_t>(slot)] = nullptr;
            }
        }
    }
    // Forms that the list did not name follow in file order; without a drawing_order element that
    // is all of them.
    for (Form* form : slotted)
        if (form)
            drawingOrder_.push_back(form);
}

bool FormManager::AddScaleFromXml(const XmlNode& node)
{
    try {
        const FormKind* ruler = FormKindForType("ruler");
        if (std::unique_ptr<Form> bar = ruler ? ruler->createFromXml(node, *this) : nullptr) {
            Form* added = bar.get();
            // As in ReadForms the bar goes to the front of the forms, but in the drawing order it
            // comes last.
            forms_.insert(forms_.begin(), std::move(bar));
            flags_ |= kScaleExists;
            AddRow(*added);
            drawingOrder_.push_back(added);
        }
    } catch (const std::exception& error) {
        ShowPrompt({error.what(), PromptButtons::Ok, PromptIcon::Error});
    }
    ClearModified();
    return true;
}
