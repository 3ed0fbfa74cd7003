/*
 * Turns the exception that ended a mode into one line of text and an exit status. reportFailure
 * has modeErrorOf sort the exception by type into a ModeError, writes that with reportError and
 * returns kStatusError. The message is put together when a ModeError is made; the program's name
 * comes in front only on output.
 */
#include "modes/mode_error.h"

#include <cstring>
#include <new>
#include <system_error>
#include <utility>

#include "modes/exit_status.h"
#include "modes/text_writer.h"
#include "phrases/keymap.h"
#include "words_file/words_file.h"

namespace digilex::words {

namespace {

constexpr const char* kProgramPrefix = "digilex: ";

}  // namespace

ModeError::ModeError(std::string subject, std::string reason)
    : message_(subject.empty() ? std::move(reason) : std::move(subject) + ": " + reason) {}

ModeError ModeError::ofErrno(std::string subject, int errnoValue) {
  return ModeError(std::move(subject), std::generic_category().message(errnoValue));
}

ModeError ModeError::atLine(const std::string& subject, std::size_t line, std::string reason) {
  return ModeError(subject + ": line " + std::to_string(line), std::move(reason));
}

ModeError modeErrorOf(const std::exception_ptr& failure) {
  // Rethrowing lets the handlers pick by type, so `failure` must hold an exception. They are tried
  // from the top: std::exception, a base of ModeError and std::bad_alloc, has to come after those
  // two, or it would catch them first.
  try {
    std::rethrow_exception(failure);
  } catch (const ModeError& error) {
    return error;
  } catch (const WordsFileError& error) {
    return ModeError(error.hostPath(), systemWording(error));
  } catch (const WriteError& error) {
    return ModeError("write error", error.code().message());
  } catch (const std::bad_alloc&) {
    return ModeError("", "out of memory");
  } catch (const std::exception& error) {
    // KeymapError and std::system_error name their file or step in what().
    return ModeError("", error.what());
  } catch (...) {
    return ModeError("", "an unknown failure");
  }
}

std::string errorLine(const ModeError& error) {
  return kProgramPrefix + std::string(error.what()) + "\n";
}

void reportError(const ModeError& error, std::ostream& errors) {
  errors << kProgramPrefix << error.what() << '\n';
}

int reportFailure(const std::exception_ptr& failure, std::ostream& errors) {
  reportError(modeErrorOf(failure), errors);
  return kStatusError;
}

}  // namespace digilex::words
