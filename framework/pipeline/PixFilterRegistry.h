#pragma once

#include "framework/core/PixFilter.h"
#include "platform/core/Result.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zm {

// A value of a pipeline configuration: a number, a point, a text, or a list of numbers and points.
struct PixPipelineValue {
    enum class Kind { Float, Point, String, Array };

    Kind kind = Kind::Float;
    float number = 0;
    core::Point point;
    std::string text;
    std::vector<PixPipelineValue> elements; // of an array: numbers and points

    friend bool operator==(const PixPipelineValue&, const PixPipelineValue&) = default;
};

// The filters a pipeline configuration may name, by class name, each with the methods that may be
// called on it by name: setters of one value ("setBlurSize:"), setters of several values given as one
// array ("setColorToReplaceRed:green:blue:"), actions of none ("reset"), and initialisers that make
// the filter with a value fixed for its life ("initWithRadius:").
//
// Made once and read-only afterwards, so it may be read from any thread; making a filter needs the
// image framework's context (see PixContext), reading the catalogue does not.
class PixFilterRegistry {
public:
    // What a method takes.
    enum class Argument { None, Float, Point, String, FloatArray, PointArray };

    // The bounds of a number, both included.
    struct Range {
        float least;
        float most;
    };

    // What a method's value must be, beyond its form, and what it stands for.
    struct Taking {
        using Check = std::function<std::optional<std::string>(const std::vector<float>& numbers)>;

        Taking() = default;
        Taking(std::string meaning, std::optional<Range> range = std::nullopt, Check check = {})
            : meaning(std::move(meaning))
            , range(range)
            , check(std::move(check)) {}

        // What the value stands for, as a listing shows it ("the kernel's rows, top to bottom").
        std::string meaning;
        // The bounds of the number, or of each number of an array. A value that costs work or memory
        // in proportion (a repeat count, a number of frames kept) has one, so that a configuration
        // cannot ask for more than a picture is worth.
        std::optional<Range> range;
        // Why the numbers of a value in range are still refused (a region reaching past the picture),
        // or nothing; none for most methods.
        Check check;
    };

    struct Method {
        Argument argument = Argument::None;
        // How many values an array must hold; 0 for any number.
        std::size_t length = 0;
        Taking taking;
        // Calls the method on a filter of its class with a value of its kind (none for an action), and
        // answers why the method refused it (a file it names that cannot be read), or success; empty for
        // an initialiser.
        std::function<core::Status(PixFilterNode&, const PixPipelineValue*)> call;
        // An initialiser's: makes a filter of the class with the value.
        std::function<std::shared_ptr<PixFilterNode>(const PixPipelineValue&)> make;
    };

    struct FilterClass {
        std::function<std::shared_ptr<PixFilterNode>()> make;
        std::map<std::string, Method, std::less<>> methods;
        // Whether it draws two pictures together (a blend, a lookup table's colours, a Voronoi
        // diagram's): the chain gives the first, the second must come from another source at slot 1.
        bool takesSecondPicture = false;
        // Why it hands on no picture of the frames it receives, for the filters that give none by
        // design (a generator of lines given in code, a measurement read by code); empty for the rest.
        std::string givesNoPicture;
    };

    // Every filter of the framework.
    static const PixFilterRegistry& shared();

    const FilterClass* filterClass(std::string_view name) const;
    // The registered class names, in alphabetical order.
    std::vector<std::string> filterNames() const;

    // Adds a class made by T::create(); its methods are added through the registration returned.
    template <class T> class Registration;
    template <class T> Registration<T> add(const std::string& name);

    // Whether the value fits the method's form: an array fits a list of numbers when it holds only
    // numbers, a list of points when it holds only points, and holds as many as the method takes.
    static bool fits(const Method& method, const PixPipelineValue& value);
    // Why a value that fits is still refused (a number out of the method's range, or one its check
    // refuses), or nothing.
    static std::optional<std::string> refusal(const Method& method, const PixPipelineValue& value);
    // What the method takes, as a configuration writes it: "float()", "an array of 9 float(): ...".
    static std::string describe(const Method& method);

private:
    std::map<std::string, FilterClass, std::less<>> m_classes;
};

namespace pixregistry {

// How many numbers make a value of several, given as an array of float(); 0 for other values.
template <class Value> struct NumbersIn : std::integral_constant<std::size_t, 0> {};
template <> struct NumbersIn<core::Size> : std::integral_constant<std::size_t, 2> {};
template <> struct NumbersIn<GPUVector3> : std::integral_constant<std::size_t, 3> {};
template <> struct NumbersIn<core::Rect> : std::integral_constant<std::size_t, 4> {};
template <> struct NumbersIn<core::AffineTransform> : std::integral_constant<std::size_t, 6> {};
template <> struct NumbersIn<GPUMatrix3x3> : std::integral_constant<std::size_t, 9> {};
template <> struct NumbersIn<GPUMatrix4x4> : std::integral_constant<std::size_t, 16> {};
template <std::size_t N> struct NumbersIn<std::array<float, N>> : std::integral_constant<std::size_t, N> {};

template <class Value> constexpr std::size_t numbersIn = NumbersIn<std::remove_cvref_t<Value>>::value;

template <class Value> constexpr PixFilterRegistry::Argument argumentOf() {
    using Plain = std::remove_cvref_t<Value>;
    if constexpr (std::is_same_v<Plain, core::Point>)
        return PixFilterRegistry::Argument::Point;
    else if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::filesystem::path>)
        return PixFilterRegistry::Argument::String;
    else if constexpr (std::is_same_v<Plain, std::vector<float>> || numbersIn<Plain> > 0)
        return PixFilterRegistry::Argument::FloatArray;
    else if constexpr (std::is_same_v<Plain, std::vector<core::Point>>)
        return PixFilterRegistry::Argument::PointArray;
    else {
        static_assert(std::is_arithmetic_v<Plain>, "a pipeline value is a number, a point, a text or a list");
        return PixFilterRegistry::Argument::Float;
    }
}

// A value made of several numbers, from exactly as many.
template <class Value> Value fromNumbers(const float* n) {
    if constexpr (std::is_same_v<Value, core::Size>)
        return {n[0], n[1]};
    else if constexpr (std::is_same_v<Value, GPUVector3>)
        return {n[0], n[1], n[2]};
    else if constexpr (std::is_same_v<Value, core::Rect>)
        return {n[0], n[1], n[2], n[3]};
    else if constexpr (std::is_same_v<Value, core::AffineTransform>)
        return {n[0], n[1], n[2], n[3], n[4], n[5]};
    else if constexpr (std::is_same_v<Value, GPUMatrix3x3>)
        return {{n[0], n[1], n[2]}, {n[3], n[4], n[5]}, {n[6], n[7], n[8]}};
    else if constexpr (std::is_same_v<Value, GPUMatrix4x4>)
        return {{n[0], n[1], n[2], n[3]}, {n[4], n[5], n[6], n[7]}, {n[8], n[9], n[10], n[11]},
                {n[12], n[13], n[14], n[15]}};
    else {
        Value numbers{};
        std::copy_n(n, numbers.size(), numbers.begin());
        return numbers;
    }
}

// The value as the method's parameter type takes it; fits() has been asked first.
template <class Value> std::remove_cvref_t<Value> convert(const PixPipelineValue& value) {
    using Plain = std::remove_cvref_t<Value>;
    if constexpr (std::is_same_v<Plain, core::Point>) {
        return value.point;
    } else if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::filesystem::path>) {
        return Plain(value.text);
    } else if constexpr (std::is_same_v<Plain, std::vector<float>> || numbersIn<Plain> > 0) {
        std::vector<float> numbers;
        for (const PixPipelineValue& element : value.elements)
            numbers.push_back(element.number);
        if constexpr (numbersIn<Plain> > 0)
            return fromNumbers<Plain>(numbers.data());
        else
            return numbers;
    } else if constexpr (std::is_same_v<Plain, std::vector<core::Point>>) {
        Plain points;
        for (const PixPipelineValue& element : value.elements)
            points.push_back(element.point);
        return points;
    } else if constexpr (std::is_same_v<Plain, bool>) {
        return value.number != 0;
    } else if constexpr (std::is_integral_v<Plain>) {
        // A count or a radius from a configuration may be negative, fractional or huge; a cast of a
        // number its type cannot hold is undefined, so it takes the nearest whole number the type holds.
        static_assert(sizeof(Plain) <= 4, "whole numbers of up to 32 bits, which a double holds exactly");
        const double number = value.number;
        if (std::isnan(number))
            return 0;
        if (number <= static_cast<double>(std::numeric_limits<Plain>::lowest()))
            return std::numeric_limits<Plain>::lowest();
        if (number >= static_cast<double>(std::numeric_limits<Plain>::max()))
            return std::numeric_limits<Plain>::max();
        return static_cast<Plain>(number);
    } else {
        return static_cast<Plain>(value.number);
    }
}

template <class Value> PixFilterRegistry::Method methodTaking(PixFilterRegistry::Taking taking) {
    PixFilterRegistry::Method method;
    method.argument = argumentOf<Value>();
    method.length = numbersIn<Value>;
    method.taking = std::move(taking);
    return method;
}

} // namespace pixregistry

template <class T> class PixFilterRegistry::Registration {
public:
    explicit Registration(FilterClass& filterClass)
        : m_filterClass(filterClass) {}

    // A setter of one value, named with its colon ("setBlurSize:"); it may be declared on a base of T, and
    // may answer whether it took the value (a core::Status).
    template <class Base, class Value, class Answer>
    requires std::is_base_of_v<Base, T> Registration& set(const std::string& selector,
                                                          Answer (Base::*method)(Value), Taking taking = {}) {
        return set<Value>(
            selector, [method](T& filter, Value value) { return (filter.*method)(std::move(value)); },
            std::move(taking));
    }

    // A method of several values, given as one array of as many numbers, named with all its keywords
    // ("setColorToReplaceRed:green:blue:"); `function` takes them as one Value and calls the method.
    template <class Value, class Function>
    requires std::is_invocable_v<Function, T&, Value> Registration& set(const std::string& selector, Function function,
                                                                        Taking taking = {}) {
        Method method = pixregistry::methodTaking<Value>(std::move(taking));
        method.call = [function](PixFilterNode& filter, const PixPipelineValue* value) -> core::Status {
            if constexpr (std::is_same_v<std::invoke_result_t<Function, T&, Value>, core::Status>) {
                return function(static_cast<T&>(filter), pixregistry::convert<Value>(*value));
            } else {
                function(static_cast<T&>(filter), pixregistry::convert<Value>(*value));
                return {};
            }
        };
        m_filterClass.methods[selector] = std::move(method);
        return *this;
    }

    // An action of no value, named without a colon ("reset").
    template <class Base>
    requires std::is_base_of_v<Base, T> Registration& action(const std::string& selector, void (Base::*method)()) {
        Method made;
        made.call = [method](PixFilterNode& filter, const PixPipelineValue*) -> core::Status {
            (static_cast<T&>(filter).*method)();
            return {};
        };
        m_filterClass.methods[selector] = std::move(made);
        return *this;
    }

    // An initialiser ("initWithRadius:"): the filter is made by T::create(value) in place of T::create(),
    // for a value that the filter keeps for its life.
    template <class Value> Registration& initialiser(const std::string& selector, Taking taking = {}) {
        return initialiser<Value>(selector, [](Value value) { return T::create(value); }, std::move(taking));
    }

    // The same, made by `make`, which takes the value as Value.
    template <class Value, class Make>
    requires std::is_invocable_v<Make, Value> Registration& initialiser(const std::string& selector, Make make,
                                                                       Taking taking = {}) {
        Method method = pixregistry::methodTaking<Value>(std::move(taking));
        method.make = [make](const PixPipelineValue& value) {
            return std::static_pointer_cast<PixFilterNode>(make(pixregistry::convert<Value>(value)));
        };
        m_filterClass.methods[selector] = std::move(method);
        return *this;
    }

    Registration& takesSecondPicture() {
        m_filterClass.takesSecondPicture = true;
        return *this;
    }

    Registration& givesNoPicture(std::string why) {
        m_filterClass.givesNoPicture = std::move(why);
        return *this;
    }

private:
    FilterClass& m_filterClass;
};

template <class T> PixFilterRegistry::Registration<T> PixFilterRegistry::add(const std::string& name) {
    FilterClass& filterClass = m_classes[name];
    filterClass.make = [] { return std::static_pointer_cast<PixFilterNode>(T::create()); };
    return Registration<T>(filterClass);
}

} // namespace zm
