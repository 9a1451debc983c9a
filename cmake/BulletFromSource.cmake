# Bullet's three libraries the physics module uses (LinearMath, BulletCollision, BulletDynamics), compiled
# from the pinned Debian source (cmake/ThirdPartySources.cmake) with the game's own floating-point flags.
# A system's Bullet may have been built with multiply-adds fused (arm64's compilers fuse them by default),
# which moves every contact a little and changes how a level plays out; Debian's x86-64 Bullet has none.
#
#   include(cmake/BulletFromSource.cmake)
#   chainshot_bullet_from_source()
#
# defines PkgConfig::BULLET, the target the desktop build gets from Bullet's pkg-config file: the three
# static libraries with Bullet's src/ folder on the include path. The sources are compiled here directly,
# not through Bullet's own CMake, so no flag of its build reaches them; the definitions that matter are
# those of Debian's single-precision build, which are the defaults (no BT_USE_DOUBLE_PRECISION, no
# BT_THREADSAFE, no velocity clamp), and NDEBUG from the build type keeps Bullet's asserts out as there.

include(${CMAKE_CURRENT_LIST_DIR}/ThirdPartySources.cmake)

# Where the system's copy may hold fused multiply-adds: every processor but x86-64 and x86, whose Debian
# builds target plain SSE2.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
  set(chainshot_bullet_from_source_default OFF)
else()
  set(chainshot_bullet_from_source_default ON)
endif()
option(CHAINSHOT_BULLET_FROM_SOURCE "Compile Bullet from the pinned source instead of using the system's"
  ${chainshot_bullet_from_source_default})

function(chainshot_bullet_from_source)
  if(TARGET PkgConfig::BULLET)
    return()
  endif()
  chainshot_source(bullet)
  set(src "${bullet_SOURCE_DIR}/src")
  set(libraries "")
  foreach(library LinearMath BulletCollision BulletDynamics)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${src}/${library}/*.cpp")
    add_library(chainshot_bullet_${library} STATIC ${sources})
    target_include_directories(chainshot_bullet_${library} SYSTEM PUBLIC "${src}")
    # Someone else's code: its warnings are not ours to fix, and its files are not written to share a unit.
    target_compile_options(chainshot_bullet_${library} PRIVATE -ffp-contract=off -w)
    set_target_properties(chainshot_bullet_${library} PROPERTIES UNITY_BUILD OFF POSITION_INDEPENDENT_CODE ON)
    list(APPEND libraries chainshot_bullet_${library})
  endforeach()
  target_link_libraries(chainshot_bullet_BulletCollision PUBLIC chainshot_bullet_LinearMath)
  target_link_libraries(chainshot_bullet_BulletDynamics PUBLIC chainshot_bullet_BulletCollision)
  add_library(chainshot_bullet INTERFACE)
  target_link_libraries(chainshot_bullet INTERFACE chainshot_bullet_BulletDynamics)
  add_library(PkgConfig::BULLET ALIAS chainshot_bullet)
endfunction()
