// A small command object that one thread hands to another to run there (the
// sound loader's release of a sound, for one). Owned by whoever holds it;
// invoke runs on the thread that takes it.
#pragma once

class AFCallback {
  public:
    virtual ~AFCallback() = default;
    virtual void invoke() = 0;
};

// Calls a member operation of an object with one parameter fixed when made.
template <typename Object, typename Member, typename Parameter>
class AFClassCallback1Parameter : public AFCallback {
  public:
    AFClassCallback1Parameter(Object* object, Member member, Parameter parameter)
        : object_(object), member_(member), parameter_(parameter) {}

    void invoke() override { (object_->*member_)(parameter_); }

  private:
    Object* object_;
    Member member_;
    Parameter parameter_;
};
