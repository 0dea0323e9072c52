# Links into SHARP every file of PACKAGE that SHARP has not made itself, by
# a path relative to SHARP (so an installed copy links to its own package).
#   cmake -DPACKAGE=DIR -DSHARP=DIR -P link_package.cmake
get_filename_component(package_name ${PACKAGE} NAME)
file(GLOB names RELATIVE ${PACKAGE} ${PACKAGE}/*)
foreach(name ${names})
  if(NOT EXISTS ${SHARP}/${name} AND NOT IS_SYMLINK ${SHARP}/${name})
    file(CREATE_LINK ../${package_name}/${name} ${SHARP}/${name} SYMBOLIC)
  endif()
endforeach()
