// The exception kinds of the system. They mirror the kinds the class library
// of the original program raised, with their relations, because callers sort
// failures by kind. The fixed English message is what what() returns.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tv {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message = {}, std::exception_ptr inner = nullptr)
      : message_(std::move(message)), inner_(std::move(inner)) {}

  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }
  const std::exception_ptr& InnerException() const noexcept { return inner_; }
  // Simple kind name as the original class library spelt it, for log lines.
  virtual const char* KindName() const noexcept { return "Exception"; }

 private:
  std::string message_;
  std::exception_ptr inner_;
};

#define TV_DECLARE_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                               \
   public:                                                                 \
    using Base::Base;                                                      \
    const char* KindName() const noexcept override { return #Name; }       \
  }

class ArgumentException : public Exception {
 public:
  explicit ArgumentException(std::string message = "Value does not fall within the expected range.",
                             std::string paramName = {}, std::exception_ptr inner = nullptr)
      : Exception(std::move(message), std::move(inner)), paramName_(std::move(paramName)) {}
  const std::string& ParamName() const noexcept { return paramName_; }
  const char* KindName() const noexcept override { return "ArgumentException"; }

 private:
  std::string paramName_;
};

// An argument that must be given was missing (null). Carries the parameter name;
// the message is the caller's fixed text or the class library's default.
class ArgumentNullException : public ArgumentException {
 public:
  explicit ArgumentNullException(std::string paramName, std::string message = {})
      : ArgumentException(message.empty() ? std::string("Value cannot be null. (Parameter '") + paramName + "')"
                                          : std::move(message),
                          paramName) {}
  const char* KindName() const noexcept override { return "ArgumentNullException"; }
};

class ArgumentOutOfRangeException : public ArgumentException {
 public:
  explicit ArgumentOutOfRangeException(std::string message = "Specified argument was out of the range of valid values.",
                                       std::string paramName = {})
      : ArgumentException(std::move(message), std::move(paramName)) {}
  const char* KindName() const noexcept override { return "ArgumentOutOfRangeException"; }
};

// Adding a key that is already present (the class library raises an argument error for it).
class DuplicateKeyException : public ArgumentException {
 public:
  explicit DuplicateKeyException(std::string message = "An item with the same key has already been added.")
      : ArgumentException(std::move(message)) {}
  const char* KindName() const noexcept override { return "DuplicateKeyException"; }
};

TV_DECLARE_EXCEPTION(InvalidOperationException, Exception);
// A disposed object was used; an invalid operation, as in the class library.
TV_DECLARE_EXCEPTION(ObjectDisposedException, InvalidOperationException);
TV_DECLARE_EXCEPTION(KeyNotFoundException, Exception);
TV_DECLARE_EXCEPTION(InvalidCastException, Exception);
TV_DECLARE_EXCEPTION(NotSupportedException, Exception);
TV_DECLARE_EXCEPTION(NotImplementedException, Exception);
TV_DECLARE_EXCEPTION(FormatException, Exception);
// Malformed absolute address text.
TV_DECLARE_EXCEPTION(UriFormatException, FormatException);
TV_DECLARE_EXCEPTION(IndexOutOfRangeException, Exception);
TV_DECLARE_EXCEPTION(NullReferenceException, Exception);
TV_DECLARE_EXCEPTION(ArithmeticException, Exception);
TV_DECLARE_EXCEPTION(DivideByZeroException, ArithmeticException);
TV_DECLARE_EXCEPTION(OverflowException, ArithmeticException);
// Malformed JSON, or JSON that does not fit the type it is read into.
TV_DECLARE_EXCEPTION(JsonException, Exception);
// A component the caller required is not on the object.
TV_DECLARE_EXCEPTION(MissingComponentException, Exception);
// A member looked up by name does not exist.
TV_DECLARE_EXCEPTION(MissingMemberException, Exception);
// An authored reference field was left unassigned.
TV_DECLARE_EXCEPTION(UnassignedReferenceException, Exception);
// Touching an engine object after it was destroyed.
TV_DECLARE_EXCEPTION(DestroyedObjectError, Exception);
// Input/output failures of files and folders.
TV_DECLARE_EXCEPTION(IOException, Exception);
// The platform's "not found" failure (a resource, file or folder that is not there).
TV_DECLARE_EXCEPTION(NotFoundException, IOException);
TV_DECLARE_EXCEPTION(FileNotFoundException, NotFoundException);
TV_DECLARE_EXCEPTION(DirectoryNotFoundException, NotFoundException);
// The per-application storage area could not be used.
TV_DECLARE_EXCEPTION(IsolatedStorageException, Exception);
// A cipher was given a key or vector of the wrong size, or data that does not decrypt.
TV_DECLARE_EXCEPTION(CryptographicException, Exception);
// Compressed data that is corrupt, truncated or larger than allowed.
TV_DECLARE_EXCEPTION(InvalidDataException, Exception);

// A method invoked through reflection threw; the original is the inner exception.
class TargetInvocationException : public Exception {
 public:
  explicit TargetInvocationException(std::exception_ptr inner,
                                     std::string message = "Exception has been thrown by the target of an invocation.")
      : Exception(std::move(message), std::move(inner)) {}
  const char* KindName() const noexcept override { return "TargetInvocationException"; }
};

// Kind name of any exception: ours report their own, others are "Exception".
inline const char* ExceptionKindName(const std::exception& e) noexcept {
  if (auto* t = dynamic_cast<const Exception*>(&e)) return t->KindName();
  return "Exception";
}

}  // namespace tv
