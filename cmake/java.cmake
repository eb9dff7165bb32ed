# Looks for a JDK, which the game does not need. With one, JNI_FOUND is set, JNI::JNI gives the headers, JNI::JVM the
# virtual machine, and HALVEX_JAVAC names the compiler.

find_program(HALVEX_JAVAC javac HINTS ENV JAVA_HOME PATH_SUFFIXES bin)
if(HALVEX_JAVAC)
  # FindJNI does not look where Debian keeps its JDKs, but the compiler's real path leads there.
  file(REAL_PATH ${HALVEX_JAVAC} javac_path)
  cmake_path(GET javac_path PARENT_PATH javac_folder)
  cmake_path(GET javac_folder PARENT_PATH JAVA_HOME)
  find_package(JNI QUIET COMPONENTS JVM)
endif()
