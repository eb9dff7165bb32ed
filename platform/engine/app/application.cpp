/*
 * Owns the installed game through one process-wide pointer until another application, or null,
 * replaces it.
 */
#include "platform/engine/app/application.h"

namespace engine {
namespace {

std::unique_ptr<Application> installed;

}  // namespace

void installApplication(std::unique_ptr<Application> application) { installed = std::move(application); }

Application* installedApplication() { return installed.get(); }

}  // namespace engine
