" Run in Vim or Neovim by the editor tests: colours each annotated example
" of tests/editors/grammar/ with the Vim syntax file and checks, column by
" column, the group of every place that an annotation names (the same
" annotations that the TextMate grammar's test reads). Appends each place
" whose group is not the annotated one to the file $RESULT, or one line
" that all held.

" The group of the Vim syntax file for each scope of the grammar.
let s:groups = {
      \ 'comment.line.pincomp': 'pincompComment',
      \ 'keyword.other.declaration.pincomp': 'pincompDeclaration',
      \ 'meta.text.pincomp': 'pincompText',
      \ 'string.quoted.double.pincomp': 'pincompString',
      \ 'constant.character.quoted.pincomp': 'pincompQuoted',
      \ 'constant.character.control.pincomp': 'pincompControl',
      \ 'constant.numeric.dimension.pincomp': 'pincompDimension',
      \ 'constant.numeric.pincomp': 'pincompNumber',
      \ 'variable.language.reference.pincomp': 'pincompReference',
      \ 'keyword.control.repetition.pincomp': 'pincompRepetition',
      \ 'keyword.other.output.pincomp': 'pincompOutput',
      \ 'punctuation.separator.continuation.pincomp': 'pincompContinuation',
      \ 'variable.language.operand.pincomp': 'pincompOperand',
      \ 'constant.language.type.pincomp': 'pincompType',
      \ 'constant.language.keyword.pincomp': 'pincompKeyword',
      \ }

let s:faults = []
let s:places = 0
for s:example in sort(glob($GRAMMAR_DIR . '/*.txt', 0, 1))
  execute 'edit ' . fnameescape(s:example)
  set filetype=pincomp
  let s:source = 0
  for s:n in range(2, line('$'))
    let s:text = getline(s:n)
    " An annotation: "*", blanks, then carets under the columns it names or
    " an arrow from the first column, then the scopes (after "-": the
    " scopes that none of those columns may have).
    let s:parts = matchlist(s:text, '^\*\(\s*\)\(\^\+\|<-\+\)\s\+\(-\s\+\)\=\(.*\)$')
    if empty(s:parts)
      let s:source = s:n
      continue
    endif
    if s:parts[2][0] ==# '<'
      let [s:first, s:count] = [1, len(s:parts[2]) - 1]
    else
      let [s:first, s:count] = [len(s:parts[1]) + 2, len(s:parts[2])]
    endif
    let s:wanted = map(split(s:parts[4]), 'get(s:groups, v:val, v:val)')
    for s:column in range(s:first, s:first + s:count - 1)
      let s:places += 1
      let s:group = synIDattr(synID(s:source, s:column, 1), 'name')
      let s:holds = empty(s:parts[3]) ? s:group ==# s:wanted[-1]
            \ : index(s:wanted, s:group) < 0
      if !s:holds
        call add(s:faults, printf('syntax %s:%d:%d is %s, not %s%s', fnamemodify(s:example, ':t'),
              \ s:source, s:column, empty(s:group) ? 'uncoloured' : s:group,
              \ empty(s:parts[3]) ? '' : 'any of ', join(s:wanted)))
      endif
    endfor
  endfor
endfor
if s:places == 0
  call add(s:faults, 'syntax: no annotation found in ' . $GRAMMAR_DIR)
endif
call writefile(empty(s:faults) ? ['syntax: every annotated place has its group'] : s:faults,
      \ $RESULT, 'a')
