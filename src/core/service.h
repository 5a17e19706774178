// The pattern for calls that go up the layering. A lower library that must reach a higher one
// (the editor recording a macro step, a diagram reading a setting, typesetting measuring text)
// declares an abstract interface for that one role; the higher library implements it and
// installs it at start-up, and tests install a fake for a scope. Nothing installed means every
// call of the role does nothing and returns its neutral value, so a lower library never needs
// to know whether the program, a test or nobody is listening.
//
// Use: `class MacroRecorder { ... };` then `using MacroRecorderService = rv::Service<MacroRecorder>;`
// and free functions in the role's header that call `Get()` and do nothing when it is null.
#pragma once

namespace rv {

template <typename Interface> class Service {
public:
    // Makes `instance` (or nobody, for null) the one that answers; returns the one before.
    // The caller keeps ownership of both.
    static Interface* Install(Interface* instance)
    {
        Interface* previous = current_;
        current_ = instance;
        return previous;
    }

    static Interface* Get() { return current_; }

private:
    static inline Interface* current_ = nullptr;
};

// Installs an instance for the lifetime of a scope (a test, a dialog run) and puts the previous
// one back afterwards.
template <typename Interface> class ScopedService {
public:
    explicit ScopedService(Interface* instance) : previous_(Service<Interface>::Install(instance)) { }
    ~ScopedService() { Service<Interface>::Install(previous_); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    Interface* previous_;
};

} // namespace rv
