#pragma once

#include "app/measure/FontEx.h"
#include "app/measure/PenEx.h"

#include <new>
#include <utility>

// A reference-counted share of a font or pen. Copies share one block; the block goes with its
// last holder. An empty holder shows the type's built-in default (a block that is never
// counted or deleted) and counts as holding no object of its own. GUI thread only.
template <typename T, int Tag> class ShareableGdiObj {
public:
    ShareableGdiObj() = default;
    ShareableGdiObj(const ShareableGdiObj& other) : block_(other.block_) { AddUse(); }
    ShareableGdiObj& operator=(const ShareableGdiObj& other)
    {
        if (block_ != other.block_) {
            Release();
            block_ = other.block_;
            AddUse();
        }
        return *this;
    }
    virtual ~ShareableGdiObj() { Release(); }

    // Takes over the source's object (the source is left empty) in a new block; false when the
    // source holds no object or memory runs out, and the holder is then unchanged.
    virtual bool Set(T& source)
    {
        if (!source.IsCreated())
            return false;
        Block* block = new (std::nothrow) Block{std::move(source), 1};
        if (!block)
            return false;
        source.Reset();
        Release();
        block_ = block;
        return true;
    }

    // The object drawn with: the block's, or the built-in default.
    const T& Get() const { return block_ ? block_->object : BuiltIn(); }
    // The shared object itself, for rebuilding it in place (all holders see the change); none
    // for an empty holder.
    T* Shared() { return block_ ? &block_->object : nullptr; }
    // A block of its own with a created object.
    bool HasObject() const { return block_ && block_->object.IsCreated(); }
    bool SharesWith(const ShareableGdiObj& other) const { return block_ == other.block_; }
    int UseCount() const { return block_ ? block_->uses : 0; }

private:
    struct Block {
        T object;
        int uses;
    };

    static const T& BuiltIn()
    {
        static const T builtIn = T::BuiltInDefault();
        return builtIn;
    }
    void AddUse()
    {
        if (block_)
            ++block_->uses;
    }
    void Release()
    {
        if (block_ && --block_->uses == 0)
            delete block_;
        block_ = nullptr;
    }

    Block* block_ = nullptr;
};

using PenHolder = ShareableGdiObj<PenEx, 7>;
using FontHolder = ShareableGdiObj<FontEx, 17>;

// A shared font with one more int: in a style-cache entry the entry's use count.
class ShareableFont : public FontHolder {
public:
    int count = 0;
};
