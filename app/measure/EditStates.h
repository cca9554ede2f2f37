#pragma once

#include <QString>

#include <optional>

// "%f" (or "%G") of a text's first `maxLength` characters, locale-independently: leading blanks
// and a sign allowed, trailing characters ignored; none for no number or one that is not finite
// as a float.
std::optional<float> ScanFloat(const QString& text, int maxLength);

// What the measurement dialogs' small edits decide on each change of their text, apart from
// the widgets. Each answer is the wParam of the message to send to the parent, if any.

// An edit that never starts with a blank and reports when it becomes empty or non-empty
// (message 0x8001: 1 empty, 0 non-empty).
class NoEmptyState {
public:
    static constexpr unsigned kMessage = 0x8001;

    struct Step {
        // The first character is a blank: the edit deletes it.
        bool dropFirst = false;
        std::optional<int> message;
    };
    Step OnUpdate(const QString& text);
    bool IsEmpty() const { return empty_; }

private:
    bool empty_ = true;
};

// An edit of a positive number that reports when its value becomes positive or stops being
// so (message 0x8002: 1 positive, 0 not).
class FloatState {
public:
    static constexpr unsigned kMessage = 0x8002;
    // The text limit set at the first change; at most this many characters are read.
    static constexpr int kTextLimit = 31;
    static constexpr int kReadLength = 32;

    // ScanFloat of the text's first 32 characters; 0 for none.
    static float Parse(const QString& text);

    std::optional<int> OnUpdate(const QString& text);
    // True once, at the first change.
    bool TakeLimitRequest();
    float LastValue() const { return last_; }

private:
    float last_ = 0;
    bool limited_ = false;
};
