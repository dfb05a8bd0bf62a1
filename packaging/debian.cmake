# The Debian package: `make deb` (cpack -G DEB in the build tree) makes
# hullpeel_VERSION_ARCH.deb from the same install rules as cmake --install,
# with the prefix /usr, so the Python package lands in Debian's
# /usr/lib/python3/dist-packages. Library dependencies come from
# dpkg-shlibdeps; finishing.cmake gzips the pages and the changelog and
# adds the copyright file before the package is packed.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hullpeel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install rules see the prefix /usr itself (not the staging folder) and
# choose the interpreter's system scheme by it.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "hullpeel maintainers <maintainers@hullpeel.invalid>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convex layers and onion-peeling depth of point sets")
# CPack puts the summary on the first line and indents these lines beneath it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "hullpeel gives every point of a 3-d point set its convex layer, its
depth in an onion peeling of the set, running the qhull program once per
layer. hullpeel-direct computes the layers in process, exactly, in 2 to 8
dimensions, with the peeling depth of query points and the hull of every
layer as a mesh file. The Python module hullpeel does the same on NumPy
arrays; hullpeel-plot-layers draws the layers and hullpeel-many-sets peels
the point files of a folder on a Dask cluster.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "" CACHE STRING "The Homepage field of the Debian package (none when empty)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extension is built for one Python version; numpy is imported by the
# package itself; hullpeel runs the qhull program.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_FOUND)
  set(python_version ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(python_depends "python3 (>= ${python_version}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor})")
else()
  set(python_depends "python3")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${python_depends}, python3-numpy, qhull-bin")
# hullpeel-plot-layers draws with matplotlib, the contours of 2-d files with
# scipy's hulls; hullpeel-many-sets needs Dask.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-matplotlib, python3-scipy")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-dask, python3-distributed")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_LIST_DIR}/deb/postinst ${CMAKE_CURRENT_LIST_DIR}/deb/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_HULLPEEL_DOC_DIR ${CMAKE_CURRENT_LIST_DIR}/deb)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/finishing.cmake)
include(CPack)
