// The property mechanism of the charting component: every setting of a chart part is a TProperty<T>
// member that is read like a T and assigned like a T, and whose assignment tells its owner, which
// passes the news up to its chart as one "changed" call. Uses only the C++ library and platform/.
//
// How it reads:
//     Chart1->LeftAxis->Logarithmic = true;      // validates, stores, notifies the chart
//     int w = Series->Pointer->HorizSize;         // implicit conversion to the value
//     Series->Marks->Font->Color = clRed;         // nested parts are owned sub-objects reached by pointer
//     if (Chart1->Legend->Alignment == laBottom)  // comparisons go through the conversion
//     Chart1->Title->Text->Count()                // operator-> gives const access to class-typed values
//
// Rules:
// - Owner: every object holding properties is a TChartObject; a property remembers its owner and calls
//   owner->Changed() after a real change (assigning the value a property already has does nothing).
//   TChartObject::Changed() forwards to the parent object; the chart (the root) schedules one repaint
//   and, where a change has consequences (function series, automatic axis bounds), marks them stale.
// - Validation: before anything is stored the value is checked. Every floating-point property refuses
//   NaN and infinities; every enumeration property refuses ordinals outside its declared range (see
//   teeenums.h); a property may add its own check (a range, a cross-check with a sibling). A failed
//   check throws EChartError with a readable message and leaves the old value in place, so a reader of
//   a damaged document can reject the file cleanly.
// - Side effects that belong to one property only (a widget resize, a page-change event, a function
//   recomputing) are given to the property as an on-change hook, run after the value is stored.
// - SetSilently() stores without validation hooks or notification; the component uses it for values
//   it computes itself (automatic axis bounds, a widget size reported by Qt). Callers outside the
//   component never need it.
// - Class-typed values (TStringList, QString) are replaced whole: `Title->Text = lines;` notifies,
//   while `Title->Text->...` is read-only, so no change can bypass the notification.
#pragma once

#include "platform/exceptions.h"

#include <QString>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

// The error of the charting component: a value that would break drawing, an index out of range, a
// refused data source. The old state is always kept when it is thrown.
class EChartError : public Exception {
public:
    using Exception::Exception;
};

// Every enumeration stored in a property declares its highest ordinal here (teeenums.h); the lowest
// is always 0.
template <class E>
struct TEnumRange;

template <class E>
concept HasEnumRange = requires { TEnumRange<E>::Max; };

// Base of every object of the component that holds properties. Not copyable: parts are owned by
// exactly one parent and copied with their Assign methods.
class TChartObject {
public:
    explicit TChartObject(TChartObject* parent = nullptr) : FParentObject(parent) {}
    virtual ~TChartObject() = default;
    TChartObject(const TChartObject&) = delete;
    TChartObject& operator=(const TChartObject&) = delete;

    // Something of this object, or of a part below it, changed.
    virtual void Changed()
    {
        if (FParentObject)
            FParentObject->Changed();
    }

    TChartObject* ParentObject() const { return FParentObject; }

protected:
    void SetParentObject(TChartObject* parent) { FParentObject = parent; }

private:
    TChartObject* FParentObject;
};

template <class T>
class TProperty {
public:
    using Validator = std::function<void(const T&)>;
    using Hook = std::function<void()>;

    TProperty(TChartObject* owner, T initial, Validator validator = {}, Hook onChange = {})
        : FOwner(owner), FValue(std::move(initial)), FValidator(std::move(validator)), FOnChange(std::move(onChange))
    {
    }
    TProperty(const TProperty&) = delete;

    // Assigning one property to another copies the value, never the owner.
    TProperty& operator=(const TProperty& other)
    {
        Set(other.FValue);
        return *this;
    }
    TProperty& operator=(const T& value)
    {
        Set(value);
        return *this;
    }

    operator const T&() const { return FValue; }
    const T& operator()() const { return FValue; }
    const T& Get() const { return FValue; }
    const T* operator->() const { return &FValue; }

    void Set(const T& value)
    {
        Check(value);
        if (FValue == value)
            return;
        FValue = value;
        if (FOnChange)
            FOnChange();
        if (FOwner)
            FOwner->Changed();
    }

    // Checks a value as an assignment would, without storing it.
    void Check(const T& value) const
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (!std::isfinite(value))
                throw EChartError(QStringLiteral("The value is not a finite number"));
        }
        if constexpr (std::is_enum_v<T>) {
            static_assert(HasEnumRange<T>, "declare the enumeration's range in teeenums.h");
            const auto ordinal = static_cast<long long>(value);
            if (ordinal < 0 || ordinal > static_cast<long long>(TEnumRange<T>::Max))
                throw EChartError(QStringLiteral("Ordinal %1 is out of range 0..%2")
                                      .arg(ordinal)
                                      .arg(static_cast<long long>(TEnumRange<T>::Max)));
        }
        if (FValidator)
            FValidator(value);
    }

    void SetSilently(const T& value) { FValue = value; }

private:
    TChartObject* FOwner;
    T FValue;
    Validator FValidator;
    Hook FOnChange;
};

// Validators shared by the parts. Each throws EChartError naming the property.
template <class T>
std::function<void(const T&)> InRange(T low, T high, const char* what)
{
    return [low, high, what](const T& value) {
        if (value < low || value > high)
            throw EChartError(QStringLiteral("%1 must lie between %2 and %3, not %4")
                                  .arg(QLatin1String(what))
                                  .arg(low)
                                  .arg(high)
                                  .arg(value));
    };
}

// An owned sub-object (Font, Pen, Title, Axis...) reached by pointer as the chart's users write it:
// Series->Marks->Font->Color. It is created with its owner and lives exactly as long.
template <class T>
class TOwned {
public:
    template <class... Args>
    explicit TOwned(Args&&... args) : FObject(std::make_unique<T>(std::forward<Args>(args)...))
    {
    }
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;

    T* operator->() const { return FObject.get(); }
    T& operator*() const { return *FObject; }
    operator T*() const { return FObject.get(); }
    T* get() const { return FObject.get(); }

private:
    std::unique_ptr<T> FObject;
};

// Sizes in pixels and counts read from documents are kept within what drawing can survive.
constexpr int MaxPixelSize = 32767;
