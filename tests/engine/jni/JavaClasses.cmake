# Compiles the Java side of the JNI tests into a class folder that engine_jni_tests hands to its VM, and
# links that executable (alone) with libjvm.
if(NOT TARGET engine_jni_tests)
  return()
endif()
file(GLOB_RECURSE CHAINSHOT_JNI_JAVA CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/java/*.java)
set(CHAINSHOT_JNI_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jni-classes)
add_custom_command(
  OUTPUT ${CHAINSHOT_JNI_CLASSES}/compiled.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CHAINSHOT_JNI_CLASSES}
  COMMAND ${Java_JAVAC_EXECUTABLE} --release 17 -Xlint:all -Werror -d ${CHAINSHOT_JNI_CLASSES} ${CHAINSHOT_JNI_JAVA}
  COMMAND ${CMAKE_COMMAND} -E touch ${CHAINSHOT_JNI_CLASSES}/compiled.stamp
  DEPENDS ${CHAINSHOT_JNI_JAVA}
  COMMENT "Compiling the JNI tests' Java classes"
  VERBATIM)
add_custom_target(engine_jni_java DEPENDS ${CHAINSHOT_JNI_CLASSES}/compiled.stamp)
add_dependencies(engine_jni_tests engine_jni_java)
target_link_libraries(engine_jni_tests PRIVATE JNI::JVM)
target_compile_definitions(engine_jni_tests PRIVATE CHAINSHOT_JNI_CLASS_DIR="${CHAINSHOT_JNI_CLASSES}")
