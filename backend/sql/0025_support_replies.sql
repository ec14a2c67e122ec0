-- The answers to support requests. The support team writes them with the service role; a
-- user reads the answers to their own requests only.
create table public.support_replies (
  id uuid primary key default gen_random_uuid(),
  request_id uuid not null references public.support_requests (id) on delete cascade,
  message text not null,
  is_admin boolean not null default false,
  created_at timestamptz not null default now()
);

create index support_replies_request on public.support_replies (request_id, created_at);

alter table public.support_replies enable row level security;
revoke all on public.support_replies from anon, authenticated;
grant select on public.support_replies to authenticated;
grant all on public.support_replies to service_role;
create policy support_replies_select on public.support_replies for select to authenticated
  using (exists (select 1 from public.support_requests r
                 where r.id = request_id and r.user_id = auth.uid()));
