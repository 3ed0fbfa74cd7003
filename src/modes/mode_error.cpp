/*
 * Turns the exception that ended a mode into one line on an error stream and an exit status.
 * modeErrorOf rethrows it to find its type and choose the wording, reportError writes the line,
 * and reportFailure chains the two and gives the status.
 */
#include "modes/mode_error.h"

#include <new>
#include <system_error>
#include <utility>

#include "modes/exit_status.h"
#include "modes/text_writer.h"
#include "words_file/words_file.h"

namespace digilex::words {

namespace {

constexpr const char* kProgramPrefix = "digilex: ";

text::Message about(std::string_view subject, const text::Message& reason) {
  // Without a subject there is no colon either. With "a.txt" and the reason "No such file or
  // directory" the message is "a.txt: No such file or directory".
  if (subject.empty()) return reason;
  return text::Message() << text::shown(subject) << ": " << reason;
}

}  // namespace

ModeError::ModeError(std::string_view subject, const text::Message& reason)
    : MessageError(about(subject, reason)) {}

ModeError ModeError::ofErrno(std::string_view subject, int errnoValue) {
  return ModeError(subject, text::systemWording(errnoValue));
}

ModeError ModeError::atLine(std::string_view subject, std::size_t line,
                            const text::Message& reason) {
  return ModeError(text::Message() << text::shown(subject) << ": line " << line << ": " << reason);
}

ModeError modeErrorOf(const std::exception_ptr& failure) {
  // `failure` must hold an exception. The first handler that matches wins, so std::bad_alloc has
  // to stand before its base std::exception to keep its own wording.
  try {
    std::rethrow_exception(failure);
  } catch (const text::MessageError& error) {
    // ModeError, KeymapError, FrequencyError: made as messages are.
    return ModeError(error.message());
  } catch (const WordsFileError& error) {
    return ModeError(error.hostPath(), text::Message::own(systemWording(error)));
  } catch (const WriteError& error) {
    return ModeError(text::Message("write error: ") << text::Message::own(error.code().message()));
  } catch (const std::bad_alloc&) {
    return ModeError(text::Message("out of memory"));
  } catch (const std::exception& error) {
    // std::system_error names its file or step in what(), which may hold any byte.
    return ModeError(text::Message() << text::shown(error.what()));
  } catch (...) {
    return ModeError(text::Message("an unknown failure"));
  }
}

std::string errorLine(const ModeError& error) {
  return kProgramPrefix + std::string(error.what()) + "\n";
}

void reportError(const ModeError& error, std::ostream& errors) {
  // Written piece by piece, so that no string is built even when memory has run out; the text must
  // stay the same as errorLine's.
  errors << kProgramPrefix << error.what() << '\n';
}

int reportFailure(const std::exception_ptr& failure, std::ostream& errors) {
  reportError(modeErrorOf(failure), errors);
  return kStatusError;
}

}  // namespace digilex::words
