#pragma once

// Base of the C layer's records: a record holds live system objects, so it is never copied.
struct tk_record {
    tk_record() = default;
    tk_record(const tk_record&) = delete;
    tk_record& operator=(const tk_record&) = delete;
};
