" Vim's and Neovim's file-type detection of printer descriptions. They have
" no extension of their own: a .txt file is one when one of its first 200
" lines declares ENV_NAME or TYPE, as every description does, or when it
" lies in a folder named descriptions. Vim's own rule has set such a file's
" type to text by then, so the type is set over text (and over no type),
" never over any other type.
function! s:IsDescription() abort
  for line in getline(1, 200)
    if line =~? '^\s*\(ENV_NAME\|TYPE\)='
      return 1
    endif
  endfor
  return 0
endfunction

autocmd BufNewFile,BufRead *.txt
      \ if (&filetype ==# '' || &filetype ==# 'text')
      \     && (expand('<afile>:p') =~# '/descriptions/' || s:IsDescription())
      \|  set filetype=pincomp
      \| endif
