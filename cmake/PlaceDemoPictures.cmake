# cmake -DPICTURES=DIR -DDEMO=DIR -P PlaceDemoPictures.cmake
# Puts the rendered pictures the demo serves and ships beside the generated content: the book
# covers (the server's covers and the application's default-book covers) and the three banners.
file(GLOB covers ${PICTURES}/demo_*.png)
file(COPY ${covers} DESTINATION ${DEMO}/files/covers)
file(COPY ${covers} DESTINATION ${DEMO}/share/BookImage)
foreach(n 1 2 3)
  file(MAKE_DIRECTORY ${DEMO}/files/animation${n}/images)
  file(COPY_FILE ${PICTURES}/Animation${n}.png ${DEMO}/files/animation${n}/images/${n}.png)
endforeach()
# The head pictures of the word game's pupils, files/heads/DOMAIN/USERID.jpg, four faces in turn.
file(READ ${DEMO}/vocabulary.json vocabulary)
string(JSON head_domain GET "${vocabulary}" headDomain)
string(JSON head_count LENGTH "${vocabulary}" headIds)
math(EXPR head_last "${head_count} - 1")
file(MAKE_DIRECTORY ${DEMO}/files/heads/${head_domain})
foreach(i RANGE ${head_last})
  string(JSON head_id GET "${vocabulary}" headIds ${i})
  math(EXPR face "${i} % 4")
  file(COPY_FILE ${PICTURES}/head_demo_${face}.png ${DEMO}/files/heads/${head_domain}/${head_id}.jpg)
endforeach()
