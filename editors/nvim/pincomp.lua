-- The Neovim set-up of printer descriptions (Neovim 0.7 and later): the
-- file type pincomp, and pincomp-lsp as the language server of every
-- buffer of that type. Source it from init.lua:
--
--   vim.opt.runtimepath:append("/path/to/pincomp/editors/vim")
--   dofile("/path/to/pincomp/editors/nvim/pincomp.lua")
--
-- The first line gives the colours (syntax/pincomp.vim) and, in Neovim 0.7,
-- the file-type detection (ftdetect/pincomp.vim). In a pincomp buffer, once
-- the server is attached: K shows the hover, ]d and [d go to the next and
-- the previous diagnostic, gra lists the quick fixes at the cursor, and
-- <C-x><C-o> completes. vim.g.pincomp_lsp_cmd names another command than
-- { "pincomp-lsp" }.

-- Whether the buffer `bufnr` holds a description: one of its first 200
-- lines declares ENV_NAME or TYPE (in any case).
local function is_description(bufnr)
  for _, line in ipairs(vim.api.nvim_buf_get_lines(bufnr, 0, 200, false)) do
    local upper = line:upper()
    if upper:match("^%s*ENV_NAME=") or upper:match("^%s*TYPE=") then return true end
  end
  return false
end

-- Neovim 0.8 and later detect file types in Lua (Neovim 0.7 too where
-- vim.g.do_filetype_lua is 1): these rules come before the extension's
-- (txt: text). Otherwise Neovim 0.7 reads ftdetect/pincomp.vim.
if vim.fn.has("nvim-0.8") == 1 or vim.g.do_filetype_lua == 1 then
  vim.filetype.add({
    pattern = {
      [".*/descriptions/.*%.txt"] = { "pincomp", { priority = 10 } },
      [".*%.txt"] = {
        function(_, bufnr)
          if is_description(bufnr) then return "pincomp" end
        end,
        { priority = 9 },
      },
    },
  })
end

-- The next and the previous diagnostic: vim.diagnostic.jump from Neovim
-- 0.11 on, goto_next and goto_prev before.
local function jump(count)
  if vim.diagnostic.jump then
    return function() vim.diagnostic.jump({ count = count, float = true }) end
  end
  return count > 0 and vim.diagnostic.goto_next or vim.diagnostic.goto_prev
end

-- The keys of a pincomp buffer, once the server is attached to it.
local function on_attach(_, bufnr)
  vim.bo[bufnr].omnifunc = "v:lua.vim.lsp.omnifunc"
  local function map(lhs, rhs, desc)
    vim.keymap.set("n", lhs, rhs, { buffer = bufnr, desc = desc })
  end
  map("K", vim.lsp.buf.hover, "pincomp: what the word under the cursor is")
  map("]d", jump(1), "pincomp: the next diagnostic")
  map("[d", jump(-1), "pincomp: the previous diagnostic")
  map("gra", vim.lsp.buf.code_action, "pincomp: the quick fixes at the cursor")
end

-- One server for each folder of descriptions, whatever the number of its
-- buffers and of FileType events: vim.lsp.start (Neovim 0.8 and later)
-- reuses the client of the same name and root; for Neovim 0.7 the clients
-- are kept here, by the folder's path.
local clients = {}

local function attach(bufnr)
  local name = vim.api.nvim_buf_get_name(bufnr)
  if name == "" then return end
  local cmd = vim.g.pincomp_lsp_cmd or { "pincomp-lsp" }
  if vim.fn.executable(cmd[1]) ~= 1 then
    vim.notify_once(cmd[1] .. " is not installed (or not on the PATH): descriptions get no "
                    .. "diagnostics", vim.log.levels.WARN)
    return
  end
  local config = {
    name = "pincomp-lsp",
    cmd = cmd,
    root_dir = vim.fn.fnamemodify(name, ":p:h"),
    on_attach = on_attach,
  }
  if vim.lsp.start then
    vim.lsp.start(config, { bufnr = bufnr })
    return
  end
  local known = clients[config.root_dir]
  local client = known and vim.lsp.get_client_by_id(known)
  if not client or client.is_stopped() then
    known = vim.lsp.start_client(config)
    if not known then return end
    clients[config.root_dir] = known
  end
  vim.lsp.buf_attach_client(bufnr, known)
end

vim.api.nvim_create_autocmd("FileType", {
  pattern = "pincomp",
  group = vim.api.nvim_create_augroup("pincomp", { clear = true }),
  callback = function(args) attach(args.buf) end,
})
