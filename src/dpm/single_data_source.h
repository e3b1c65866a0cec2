#pragma once
// The one object that the value controls of a form edit, asked afresh at
// every access, so that a dialog may edit a copy and swap it.
namespace qz::dpm {

class ISingleDataSource {
public:
    virtual ~ISingleDataSource() = default;
    virtual void* getObject() = 0;
};

// The object given at construction; not owned.
class PersistentSingleDataSource : public ISingleDataSource {
public:
    explicit PersistentSingleDataSource(void* object) : object_(object) {}
    void* getObject() override { return object_; }

private:
    void* object_;
};

}  // namespace qz::dpm
